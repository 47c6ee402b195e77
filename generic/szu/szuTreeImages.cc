// szuTreeImages.cc -- the images a treeview shows (of items, tags and
// headings), held with a change callback so that an image that changes
// its size or its pixels lays the widget out and draws it again.
//
// The image elements look their images up afresh on every draw, which
// tells the widget of no change. So the widget keeps one handle on each
// image value it drew in its last pass (and on the heading images
// it measured), keyed by that value's text: items that share an
// image share one handle. A pass forgets what it no longer showed, so an
// image of rows scrolled out of view or items deleted is let go at the
// next draw.

#include "szu/szuTreeviewInt.h"

namespace {

// TreeImageChanged --
//   An image the widget shows changed: rows and headings are measured
//   again, the widget asks for its size again and is drawn again.
void TreeImageChanged(ClientData clientData, int, int, int, int, int, int) {
    auto *tv = static_cast<Treeview *>(clientData);
    if ((tv->core.flags & SZU_WIDGET_DESTROYED) || tv->tree.state == nullptr) return;
    tv->tree.state->measured = false;
    SzuResizeWidget(&tv->core);
    TreeChanged(tv);
}

}  // namespace

void TreeShowImage(Treeview *tv, Tcl_Obj *imageObj) {
    if (imageObj == nullptr) return;
    int length;
    const char *text = Tcl_GetStringFromObj(imageObj, &length);
    if (length == 0) return;
    TreeState *s = tv->tree.state;
    auto [it, fresh] = s->images.try_emplace(std::string(text, static_cast<size_t>(length)));
    it->second.pass = s->imagePass;
    if (!fresh) return;
    // An image that does not exist (deleted since it was configured) is
    // looked for again at the next pass.
    it->second.spec = SzuGetImageSpec(nullptr, tv->core.zuwin, imageObj, TreeImageChanged, tv);
    if (it->second.spec == nullptr) s->images.erase(it);
}

void TreeBeginImagePass(Treeview *tv) { tv->tree.state->imagePass++; }

void TreeEndImagePass(Treeview *tv) {
    TreeState *s = tv->tree.state;
    for (auto it = s->images.begin(); it != s->images.end();) {
        if (it->second.pass != s->imagePass) {
            SzuFreeImageSpec(it->second.spec);
            it = s->images.erase(it);
        } else {
            ++it;
        }
    }
}

void TreeFreeImages(Treeview *tv) {
    TreeState *s = tv->tree.state;
    for (auto &entry : s->images) SzuFreeImageSpec(entry.second.spec);
    s->images.clear();
}

// wmX.cc -- window-manager behaviour reached only from C: the menubar a
// toplevel carries inside its wrapper, and frames turned into toplevels
// and back. Needs an X server; skipped when DISPLAY is not set.

#include "unit.h"

#include <cstdlib>

namespace {

// A fresh application in its own interpreter, destroyed at the end.
class WmXTest : public ::testing::Test {
 protected:
    // Both skip paths leave interp_ null, which is how TearDown knows that there is nothing to
    // destroy.
    void SetUp() override {
        if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
        interp_ = Tcl_CreateInterp();
        if (Tcl_Init(interp_) != TCL_OK || Zu_Init(interp_) != TCL_OK) {
            // The result string belongs to the interpreter, so it is copied before
            // Tcl_DeleteInterp and can still be printed afterwards.
            std::string msg = Tcl_GetStringResult(interp_);
            Tcl_DeleteInterp(interp_);
            interp_ = nullptr;
            GTEST_SKIP() << "toolkit did not start: " << msg;
        }
    }
    void TearDown() override {
        if (interp_ == nullptr) return;
        Zu_Window mainWin = Zu_MainWindow(interp_);
        // The main window goes first, while its interpreter still exists.
        if (mainWin) Zu_DestroyWindow(mainWin);
        Tcl_DeleteInterp(interp_);
    }
    int Eval(const char *script) { return Tcl_Eval(interp_, script); }
    void Update() {
        // TCL_DONT_WAIT makes Tcl_DoOneEvent return 0 once nothing is ready, so the loop drains
        // pending events and idle callbacks without blocking. X events that arrive later need
        // another Update.
        while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT)) {}
    }
    Tcl_Interp *interp_ = nullptr;
};

TEST_F(WmXTest, SitsAboveTheToplevelAndFollowsIt) {
    Zu_Window mainWin = Zu_MainWindow(interp_);
    ASSERT_NE(mainWin, nullptr);
    Zu_Window menubar = Zu_CreateWindow(interp_, mainWin, "menubar", nullptr);
    ASSERT_NE(menubar, nullptr);
    Zu_GeometryRequest(menubar, 50, 20);
    ZuUnixSetMenubar(mainWin, menubar);
    ASSERT_EQ(Eval("wm geometry . 200x100+30+40"), TCL_OK);
    Update();
    ZuWindow *winPtr = ZuWin(mainWin);
    ZuWindow *wrapperPtr = ZU_EXTRA(winPtr, wmInfoPtr)->wrapperPtr;
    ASSERT_NE(wrapperPtr, nullptr);
    Update();
    // The wrapper has to hold both windows, 100 for the toplevel plus 20 for the menubar, while wm
    // geometry counts the toplevel alone.
    EXPECT_EQ(wrapperPtr->changes.height, 120);
    EXPECT_EQ(Zu_Width(mainWin), 200);
    EXPECT_EQ(Zu_Height(mainWin), 100);
    EXPECT_EQ(Zu_Width(menubar), 200);
    EXPECT_EQ(Zu_Height(menubar), 20);
    int x, y, mx, my;
    Zu_GetRootCoords(mainWin, &x, &y);
    Zu_GetRootCoords(menubar, &mx, &my);
    EXPECT_EQ(mx, x);
    EXPECT_EQ(my, y - 20);
    // A point 5 pixels inside the menubar must resolve to the menubar, although the search starts
    // from mainWin.
    EXPECT_EQ(Zu_CoordsToWindow(mx + 5, my + 5, mainWin), menubar);

    // A taller menubar makes room at idle time.
    Zu_GeometryRequest(menubar, 50, 30);
    Update();
    Update();
    // 100 + 30: the wrapper takes up the extra ten pixels and the toplevel keeps its height.
    EXPECT_EQ(wrapperPtr->changes.height, 130);
    EXPECT_EQ(Zu_Height(mainWin), 100);

    // Removing it gives the room back.
    ZuUnixSetMenubar(mainWin, nullptr);
    Update();
    Update();
    EXPECT_EQ(wrapperPtr->changes.height, 100);
    Zu_DestroyWindow(menubar);
}

TEST_F(WmXTest, ManageAndForget) {
    Zu_Window mainWin = Zu_MainWindow(interp_);
    Zu_Window frame = Zu_CreateWindow(interp_, mainWin, "f", nullptr);
    ASSERT_NE(frame, nullptr);
    ZuWin(frame)->flags |= ZU_WF_MANAGEABLE;
    Zu_MoveResizeWindow(frame, 5, 5, 80, 60);
    Zu_MapWindow(frame);
    ASSERT_EQ(Eval("wm manage .f"), TCL_OK);
    Update();
    EXPECT_TRUE(Zu_IsTopLevel(frame));
    // The update inside the script lets the new geometry take effect before the last command reads
    // it back; that command's result is the one left in the interpreter.
    ASSERT_EQ(Eval("wm geometry .f 90x70+300+300; update; wm geometry .f"), TCL_OK);
    EXPECT_STREQ(Tcl_GetStringResult(interp_), "90x70+300+300");
    EXPECT_EQ(Eval("wm title .f"), TCL_OK);
    EXPECT_STREQ(Tcl_GetStringResult(interp_), "f");

    ASSERT_EQ(Eval("wm forget .f"), TCL_OK);
    Update();
    EXPECT_FALSE(Zu_IsTopLevel(frame));
    EXPECT_EQ(ZU_EXTRA(ZuWin(frame), wmInfoPtr), nullptr);
    EXPECT_EQ(Eval("wm title .f"), TCL_ERROR);
    // The parent is asked of the X server itself, not of the toolkit's records. XQueryTree
    // allocates the child list for the caller to free and leaves it null when there are no
    // children.
    Window root, parent, *children = nullptr;
    unsigned int n;
    XQueryTree(Zu_Display(frame), Zu_WindowId(frame), &root, &parent, &children, &n);
    if (children) XFree(children);
    EXPECT_EQ(parent, Zu_WindowId(mainWin));
    Zu_DestroyWindow(frame);
}

}  // namespace

// curvePs.cc -- smoothed lines and polygons as PostScript paths: the same
// Bezier control points the screen's curves are drawn from, as curveto.

#include "zuInt.h"

namespace {

// Writes smoothed canvas curves as PostScript path text into the object that ZuPsResult returns.
// Both functions fill an array of four x,y points for one Bezier piece and hand it to a local
// segment helper, which picks lineto or curveto, while the writer converts y through Zu_CanvasPsY.
// The moveto has to come first, because CurveTo leaves out control[0] and control[1] and relies on
// the current point being there already.
struct CurveWriter {
    Tcl_Interp *interp;
    Zu_Canvas canvas;
    Tcl_Obj *out;
    double Y(double y) const { return Zu_CanvasPsY(canvas, y); }
    void MoveTo(double x, double y) { Tcl_AppendPrintfToObj(out, "%.15g %.15g moveto\n", x, Y(y)); }
    void LineTo(double x, double y) { Tcl_AppendPrintfToObj(out, "%.15g %.15g lineto\n", x, Y(y)); }
    void CurveTo(const double c[8]) {
        Tcl_AppendPrintfToObj(out, "%.15g %.15g %.15g %.15g %.15g %.15g curveto\n", c[2], Y(c[3]),
                              c[4], Y(c[5]), c[6], Y(c[7]));
    }
};

}  // namespace

int ZuMakeBezierPostscript(Tcl_Interp *interp, Zu_Canvas canvas, double *p, int numPoints, int) {
    if (numPoints < 1) return 0;
    CurveWriter w{interp, canvas, ZuPsResult(interp)};
    int n2 = 2 * numPoints;
    // Closed means the last point repeats the first exactly.
    bool closed = numPoints >= 3 && p[0] == p[n2 - 2] && p[1] == p[n2 - 1];
    double control[8];
    auto segment = [&](const double *a, const double *b, const double *c, bool first, bool last) {
        ZuBezierControls(a, b, c, first, last, control);
        // Coinciding neighbours give a straight piece to the segment's end.
        if ((a[0] == b[0] && a[1] == b[1]) || (b[0] == c[0] && b[1] == c[1])) {
            w.LineTo(control[6], control[7]);
        } else {
            w.CurveTo(control);
        }
    };
    if (closed) {
        const double *last = p + n2 - 4;
        // A closed curve starts halfway along its last edge: from (0,10) to (0,0) that is (0,5).
        w.MoveTo(0.5 * last[0] + 0.5 * p[0], 0.5 * last[1] + 0.5 * p[1]);
        segment(last, p, p + 2, false, false);
    } else {
        w.MoveTo(p[0], p[1]);
    }
    for (int i = 2; i < numPoints; i++) {
        const double *a = p + 2 * (i - 2);
        segment(a, a + 2, a + 4, i == 2 && !closed, i == numPoints - 1 && !closed);
    }
    if (numPoints == 2) w.LineTo(p[2], p[3]);
    return numPoints;
}

int ZuMakeRawCurvePostscript(Tcl_Interp *interp, Zu_Canvas canvas, double *p, int numPoints, int) {
    if (numPoints < 1) return 0;
    CurveWriter w{interp, canvas, ZuPsResult(interp)};
    w.MoveTo(p[0], p[1]);
    double control[8];
    auto segment = [&]() {
        if (control[0] == control[2] && control[1] == control[3] && control[4] == control[6] &&
            control[5] == control[7]) {
            w.LineTo(control[6], control[7]);
        } else {
            w.CurveTo(control);
        }
    };
    double *seg = p;
    int i = numPoints;
    // Neighbouring curves share an end point, so seven points make two curves.
    for (; i >= 4; i -= 3, seg += 6) {
        memcpy(control, seg, sizeof(control));
        segment();
    }
    // Three leftover points close the curve back to the first point.
    if (i == 3) {
        memcpy(control, seg, 6 * sizeof(double));
        control[6] = p[0];
        control[7] = p[1];
        segment();
    } else if (i == 2) {
        // With two left, both missing control points become the first point.
        memcpy(control, seg, 4 * sizeof(double));
        control[4] = control[6] = p[0];
        control[5] = control[7] = p[1];
        segment();
    }
    return numPoints;
}

# icons.tcl -- the message icons of the dialogs (error, info, question,
# warning), drawn here as 32x32 photos with soft edges.
#
# Each icon is a filled shape with a glyph on it, both described by their
# signed distance from the pixel (negative inside), which gives every edge
# pixel its coverage. The pixels go into a PNG written on the spot (Tcl's
# zlib does the compression and the checksums), so the edges keep their
# alpha over any background.

namespace eval ::zu::dialog {
    # The icons made so far, by name.
    variable icons
    array set icons {}
    # What each icon is: its shape, the shape's colours at the top and the
    # bottom, the glyph and the glyph's colour.
    variable iconLooks {
        error    {circle #f0584f #b71c1c cross    #ffffff}
        info     {circle #5a9cf0 #1b57b8 letterI  #ffffff}
        question {circle #4fb3bf #11707c question #ffffff}
        warning  {triangle #ffd54a #e0a000 bang   #3b2b00}
    }
}

# ::zu::dialog::IconImage --
#   The photo of a message icon, made on first use.
proc ::zu::dialog::IconImage {icon} {
    variable icons
    variable iconLooks
    if {[info exists icons($icon)] && $icons($icon) in [image names]} {
        return $icons($icon)
    }
    lassign [dict get $iconLooks $icon] shape top bottom glyph ink
    set size 32
    set top [lmap c [winfo rgb . $top] { expr {$c >> 8} }]
    set bottom [lmap c [winfo rgb . $bottom] { expr {$c >> 8} }]
    set ink [lmap c [winfo rgb . $ink] { expr {$c >> 8} }]
    set rows {}
    for {set y 0} {$y < $size} {incr y} {
        set py [expr {$y + 0.5}]
        set t [expr {$py / $size}]
        set fill [lmap a $top b $bottom { expr {$a + ($b - $a) * $t} }]
        set row [list 0]
        for {set x 0} {$x < $size} {incr x} {
            set px [expr {$x + 0.5}]
            set shapeA [Coverage [Shape$shape $px $py]]
            if {$shapeA == 0} {
                lappend row 0 0 0 0
                continue
            }
            set glyphA [Coverage [Glyph$glyph $px $py]]
            foreach f $fill i $ink {
                lappend row [expr {round($i * $glyphA + $f * (1 - $glyphA))}]
            }
            lappend row [expr {round(255 * $shapeA)}]
        }
        append rows [binary format c* $row]
    }
    set icons($icon) [image create photo ::zu::dialog::icon-$icon -format png \
        -data [Png $size $size $rows]]
}

# ::zu::dialog::Coverage --
#   How much of a pixel a shape covers, from its signed distance.
proc ::zu::dialog::Coverage {d} {
    expr {max(0.0, min(1.0, 0.5 - $d))}
}

# ::zu::dialog::Png --
#   A PNG of width x height RGBA pixels; rows holds each row's bytes, each
#   row led by its filter byte.
proc ::zu::dialog::Png {width height rows} {
    set png [binary format c8 {137 80 78 71 13 10 26 10}]
    append png [PngChunk IHDR [binary format IIccccc $width $height 8 6 0 0 0]]
    append png [PngChunk IDAT [zlib compress $rows]]
    append png [PngChunk IEND ""]
}

proc ::zu::dialog::PngChunk {type data} {
    binary format Ia4a*I [string length $data] $type $data [zlib crc32 $type$data]
}

# ---- Distances (pixels; negative inside) ----------------------------

proc ::zu::dialog::Segment {px py x0 y0 x1 y1 halfWidth} {
    set dx [expr {$x1 - $x0}]
    set dy [expr {$y1 - $y0}]
    set len2 [expr {$dx * $dx + $dy * $dy}]
    set t [expr {$len2 == 0 ? 0 : max(0.0, min(1.0, (($px - $x0) * $dx + ($py - $y0) * $dy) / $len2))}]
    expr {hypot($px - $x0 - $t * $dx, $py - $y0 - $t * $dy) - $halfWidth}
}

proc ::zu::dialog::Disc {px py cx cy r} {
    expr {hypot($px - $cx, $py - $cy) - $r}
}

proc ::zu::dialog::Shapecircle {px py} {
    Disc $px $py 16 16 15
}

# A triangle with rounded corners: the distance to a smaller triangle,
# less the rounding.
proc ::zu::dialog::Shapetriangle {px py} {
    set d -1e9
    foreach {x0 y0 x1 y1} {16 5.5 28.2 27.5 28.2 27.5 3.8 27.5 3.8 27.5 16 5.5} {
        set nx [expr {$y1 - $y0}]
        set ny [expr {$x0 - $x1}]
        set len [expr {hypot($nx, $ny)}]
        set d [expr {max($d, (($px - $x0) * $nx + ($py - $y0) * $ny) / $len)}]
    }
    expr {$d - 2.0}
}

proc ::zu::dialog::Glyphcross {px py} {
    expr {min([Segment $px $py 10.5 10.5 21.5 21.5 2.3], [Segment $px $py 21.5 10.5 10.5 21.5 2.3])}
}

proc ::zu::dialog::GlyphletterI {px py} {
    expr {min([Disc $px $py 16 9 2.5], [Segment $px $py 16 14 16 23.5 2.2])}
}

proc ::zu::dialog::Glyphbang {px py} {
    expr {min([Segment $px $py 16 11.5 16 18.2 2.0], [Disc $px $py 16 24 2.1])}
}

# A question mark: a hook of a circle from its left over the top to the
# lower right, a stroke down to the middle, and the dot.
proc ::zu::dialog::Glyphquestion {px py} {
    set cx 16.0
    set cy 11.5
    set r 5.0
    set hw 2.1
    set phi [expr {atan2($py - $cy, $px - $cx) * 180 / acos(-1)}]
    while {$phi < 180} {
        set phi [expr {$phi + 360}]
    }
    if {$phi <= 400} {
        set arc [expr {abs(hypot($px - $cx, $py - $cy) - $r) - $hw}]
    } else {
        set arc [expr {min([Disc $px $py 11 11.5 $hw], [Disc $px $py 19.8 14.7 $hw])}]
    }
    set stroke [Segment $px $py 19.8 14.7 16 18 $hw]
    set stem [Segment $px $py 16 18 16 19.5 $hw]
    expr {min($arc, $stroke, $stem, [Disc $px $py 16 24.5 2.3])}
}

# Images: photos read from PNG, GIF and PPM files, a masked bitmap, zoomed
# and mirrored copies, a half-transparent PNG over two colours, and the
# window icon, each shown in a label.
# Area: Images
#
# The pictures are drawn here and written to files first, so the page
# needs nothing beside it.

namespace eval ::demo::images {
    variable dir [file join [expr {[info exists ::env(TMPDIR)] ? $::env(TMPDIR) : "/tmp"}] zudemo-[pid]]
    file mkdir $dir

    # A 48x48 picture that shows which way it faces: red grows to the
    # right, green downwards, and a blue disc sits top left.
    image create photo demo_art
    set rows {}
    for {set y 0} {$y < 48} {incr y} {
        set row {}
        for {set x 0} {$x < 48} {incr x} {
            set r [expr {$x * 255 / 47}]
            set g [expr {$y * 255 / 47}]
            set b [expr {hypot($x - 15, $y - 15) < 10 ? 255 : 60}]
            # Six levels a component, so that the GIF's 256 colours suffice.
            lappend row [format #%02x%02x%02x [expr {$r / 51 * 51}] [expr {$g / 51 * 51}] [expr {$b / 51 * 51}]]
        }
        lappend rows $row
    }
    demo_art put $rows

    # The same picture through each file format.
    foreach fmt {png gif ppm} {
        demo_art write [file join $dir art.$fmt] -format $fmt
        image create photo demo_$fmt -file [file join $dir art.$fmt]
    }

    # Zoomed and mirrored copies.
    image create photo demo_zoom
    demo_zoom copy demo_art -zoom 2 -from 0 0 24 24
    image create photo demo_mirror
    demo_mirror copy demo_art -subsample -1 1

    # A half-transparent PNG: the picture with alpha 128 everywhere.
    set png [demo_art data -format png]
    image create photo demo_half -data $png -format {png -alpha 0.5}

    # A masked bitmap: a ring.
    set bits {} ; set mask {}
    for {set y 0} {$y < 16} {incr y} {
        set b 0 ; set m 0
        for {set x 0} {$x < 16} {incr x} {
            set d [expr {hypot($x - 7.5, $y - 7.5)}]
            if {$d < 7.5} { set m [expr {$m | (1 << $x)}] }
            if {$d > 4.5 && $d < 7.5} { set b [expr {$b | (1 << $x)}] }
        }
        lappend bits [format 0x%02x [expr {$b & 0xff}]] [format 0x%02x [expr {$b >> 8}]]
        lappend mask [format 0x%02x [expr {$m & 0xff}]] [format 0x%02x [expr {$m >> 8}]]
    }
    image create bitmap demo_ring -foreground #c03000 -background #f0e080 \
        -data "#define r_width 16\n#define r_height 16\nstatic char r_bits[] = {[join $bits ,]};" \
        -maskdata "#define m_width 16\n#define m_height 16\nstatic char m_bits[] = {[join $mask ,]};"

    # The window icon: a white bar across a blue square.
    image create photo demo_icon -width 32 -height 32
    demo_icon put #2a5db0 -to 0 0 32 32
    demo_icon put #ffffff -to 6 13 26 19
    catch {wm iconphoto . -default demo_icon}
    foreach f [glob -nocomplain -directory $dir *] { file delete $f }
    file delete $dir
}

labelframe .images -text "Images" -padx 6 -pady 6
pack .images -side top -fill x -padx 8 -pady 8
set col 0
foreach {img text bg} {
    png PNG {} gif GIF {} ppm PPM {} zoom "zoom 2" {} mirror mirrored {}
    half "alpha 0.5" #3060c0 half "alpha 0.5" #f0c020 ring "masked bitmap" #80c080
    icon "window icon" {}
} {
    set w .images.i$col
    label $w -image demo_$img -text $text -compound top
    if {$bg ne ""} { $w configure -background $bg }
    grid $w -row [expr {$col / 5}] -column [expr {$col % 5}] -padx 4 -pady 4 -sticky n
    incr col
}

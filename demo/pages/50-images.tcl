# Images: photos read from PNG, GIF and PPM files, a masked bitmap, zoomed
# and mirrored copies, a half-transparent PNG over colour, and the window
# icon. The pictures are drawn here and written to files first, so the
# page needs nothing beside it. Shown in labels once the label widget
# exists; until then the page says what it made.

if {[info commands image] ne ""} {
    namespace eval ::demo::images {
        variable dir [file join [expr {[info exists ::env(TMPDIR)] ? $::env(TMPDIR) : "/tmp"}] zudemo-[pid]]
        file mkdir $dir

        # A 48x48 picture: a colour wheel of sorts with a light centre.
        image create photo demo_art
        set rows {}
        for {set y 0} {$y < 48} {incr y} {
            set row {}
            for {set x 0} {$x < 48} {incr x} {
                set d [expr {hypot($x - 24, $y - 24)}]
                set r [expr {int(127 + 127 * cos($x / 7.0))}]
                set g [expr {int(127 + 127 * sin($y / 9.0))}]
                set b [expr {$d < 10 ? 255 : int(255 - $d * 5) & 255}]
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
        demo_zoom copy demo_art -zoom 2 -from 12 12 36 36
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

        catch {wm iconphoto . -default demo_art}
        foreach f [glob -nocomplain -directory $dir *] { file delete $f }
        file delete $dir
    }

    frame .images
    pack .images -side top -fill x -padx 8 -pady 8
    if {[info commands label] ne ""} {
        set col 0
        foreach {img text bg} {
            png PNG {} gif GIF {} ppm PPM {} zoom "zoom 2" {} mirror mirrored {}
            half "alpha 0.5" #3060c0 ring "masked bitmap" {}
        } {
            set w .images.i$col
            label $w -image demo_$img -text $text -compound top
            if {$bg ne ""} { $w configure -background $bg }
            grid $w -row 0 -column $col -padx 4
            incr col
        }
    } elseif {[info commands labelframe] ne ""} {
        labelframe .images.note -text "Images: [llength [image names]] made ([join [lsort [image names]] {, }]); the window icon is set; labels will show them"
        frame .images.note.body -height 4
        pack .images.note.body -fill x
        pack .images.note -fill x
    }
}

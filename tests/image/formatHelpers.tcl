# formatHelpers.tcl -- sourced by the format tests: hand-built PNG files,
# ImageMagick as the round-trip peer, and pixel lists of photos.

testConstraint magick [expr {![catch {exec convert -version} v] && [string match *ImageMagick* $v]}]

proc tmpfile {name} { file join [tcltest::temporaryDirectory] $name }

# A PNG chunk: length, type, data, CRC.
proc pngChunk {type data} {
    return [binary format I [string length $data]]$type$data[binary format I [zlib crc32 $type$data]]
}

# A PNG from its header fields and filtered line bytes; extra is a list of
# {type data} chunks put before IDAT; idat replaces the compressed data.
proc makePNG {w h depth ctype raw args} {
    array set o {-interlace 0 -extra {} -after {} -idat {} -iend {}}
    array set o $args
    set png [binary format H* 89504e470d0a1a0a]
    append png [pngChunk IHDR [binary format IIccccc $w $h $depth $ctype 0 0 $o(-interlace)]]
    foreach {t d} $o(-extra) { append png [pngChunk $t $d] }
    append png [pngChunk IDAT [expr {$o(-idat) ne "" ? $o(-idat) : [zlib compress $raw]}]]
    foreach {t d} $o(-after) { append png [pngChunk $t $d] }
    append png [pngChunk IEND $o(-iend)]
    return $png
}

# An 8-bit RGBA PNG of w x h pixels, each {r g b a}, row by row.
proc makeRGBA {w h pixels} {
    set raw ""
    for {set y 0} {$y < $h} {incr y} {
        append raw [binary format c 0]
        for {set x 0} {$x < $w} {incr x} {
            append raw [binary format c4 [lindex $pixels [expr {$y * $w + $x}]]]
        }
    }
    makePNG $w $h 8 6 $raw
}

# Every pixel of a photo as {r g b}, row by row.
proc pixels {img} {
    set r {}
    for {set y 0} {$y < [image height $img]} {incr y} {
        for {set x 0} {$x < [image width $img]} {incr x} {
            lappend r [$img get $x $y]
        }
    }
    return $r
}

# The number of pixels that differ between two files, by ImageMagick.
proc magickDiff {a b args} {
    catch {exec compare -metric AE {*}$args $a $b null: 2>@1} out
    return [lindex $out 0]
}

proc writeBinary {path data} {
    set ch [open $path wb]
    puts -nonewline $ch $data
    close $ch
    return $path
}

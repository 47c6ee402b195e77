# postscript.tcl -- the prolog of the canvas's PostScript pages.
#
# "canvas postscript" runs ::zu::ensure_psenc_is_loaded and copies
# ::zu::ps_preamble into every page it writes with a prolog. The prolog
# defines the procedures the item kinds call; the page's setup defines CL,
# the colour level (0 monochrome, 1 grey, 2 colour) that AdjustColor
# follows. Everything stays within PostScript level 2.

namespace eval ::zu {
    variable ps_preamble

    # ::zu::ensure_psenc_is_loaded --
    #   Prepares ::zu::ps_preamble once: the encoding vector for ISOEncode
    #   takes its upper half from ::zu::psglyphs (fonts.tcl).
    proc ensure_psenc_is_loaded {} {
        variable ps_preamble
        variable psglyphs
        if {[info exists ps_preamble]} {
            return
        }
        set upper {}
        for {set code 128} {$code < 256} {incr code} {
            set key [format %04X $code]
            if {[info exists psglyphs($key)]} {
                lappend upper /$psglyphs($key)
            } else {
                lappend upper /.notdef
            }
        }
        set lines {}
        set line {}
        foreach name $upper {
            if {[string length $line] + [string length $name] > 70} {
                lappend lines $line
                set line {}
            }
            append line " " $name
        }
        lappend lines $line
        set vector [join $lines \n]
        variable ps_body
        set ps_preamble [string map [list @UPPER@ $vector] $ps_body]
    }

    variable ps_body {%%BeginProlog
% The procedures of pages written by the Zu canvas widget.
50 dict begin

% The ISO Latin-1 encoding: the standard lower half, the upper half by
% glyph name.
/ZuLatin1Encoding 256 array def
StandardEncoding ZuLatin1Encoding copy pop
ZuLatin1Encoding 128 [
@UPPER@
] putinterval

% font ISOEncode font -- the font re-encoded in ISO Latin-1.
/ISOEncode {
    dup length dict begin
        {1 index /FID ne {def} {pop pop} ifelse} forall
        /Encoding ZuLatin1Encoding def
        currentdict
    end
    /ZuLatin1Font exch definefont
} bind def

% AdjustColor -- the current colour as the page's colour level asks:
% unchanged in colour, its grey otherwise, black or white in monochrome.
/AdjustColor {
    CL 2 lt {
        currentgray
        CL 0 eq {0.5 lt {0} {1} ifelse} if
        setgray
    } if
} bind def

% StrokeClip -- clips to the outline the current path would stroke.
/StrokeClip {strokepath clip} bind def

% width height bits StippleFill -- tiles the clip region with a stipple
% (bits: rows bottom first, each padded to a byte), aligned to the page
% origin so that neighbouring items' stipples meet.
/StippleFill {
    /ZuStipBits exch def
    /ZuStipH exch def
    /ZuStipW exch def
    pathbbox newpath
    /ZuY2 exch def /ZuX2 exch def
    ZuStipH div floor ZuStipH mul /ZuY1 exch def
    ZuStipW div floor ZuStipW mul /ZuX1 exch def
    ZuY1 ZuStipH ZuY2 {
        /ZuTy exch def
        ZuX1 ZuStipW ZuX2 {
            gsave
            ZuTy translate
            ZuStipW ZuStipH true matrix ZuStipBits imagemask
            grestore
        } for
    } for
} bind def

% part ZuPartWidth width -- a string's width, or a glyph name's.
/ZuPartWidth {
    dup type /stringtype eq {
        stringwidth pop
    } {
        gsave nulldevice 0 0 moveto glyphshow currentpoint pop grestore
    } ifelse
} bind def

% line ZuLineWidth width -- the width of one line's parts.
/ZuLineWidth {0 exch {ZuPartWidth add} forall} bind def

% part ZuShowPart -- shows a string, or a glyph by name.
/ZuShowPart {
    dup type /stringtype eq {show} {glyphshow} ifelse
} bind def

% line n ZuPrefixWidth width -- the width of the first n characters of
% a line (a glyph name is one character).
/ZuPrefixWidth {
    /ZuN exch def
    0 exch {
        ZuN 0 le {
            pop
        } {
            dup type /stringtype eq {
                dup length ZuN le {
                    /ZuN ZuN 2 index length sub def
                    stringwidth pop add
                } {
                    0 ZuN getinterval stringwidth pop add
                    /ZuN 0 def
                } ifelse
            } {
                ZuPartWidth add
                /ZuN ZuN 1 sub def
            } ifelse
        } ifelse
    } forall
} bind def

% x0 x1 ZuUnderlineSeg -- a line under the current baseline from x0 to
% x1, where the font puts its underline.
/ZuUnderlineSeg {
    gsave
    currentfont /FontInfo known {
        currentfont /FontInfo get dup /UnderlinePosition known
        {/UnderlinePosition get} {pop -100} ifelse
    } {-100} ifelse
    1000 div currentfont /FontMatrix get 3 get 1000 mul mul /ZuUpos exch def
    ZuSpacing 14 div setlinewidth
    1 index sub exch ZuBase ZuUpos add moveto 0 rlineto stroke
    grestore
} bind def

% lines xoff yoff justify spacing ascent underline char ZuDrawText --
%   Text at the origin: lines of parts, anchored at the fraction (xoff,
%   yoff) of the block's width and height (0 0 the top left corner), each
%   line placed by justify (0 left, 0.5 centre, 1 right) within the widest
%   line; spacing is the distance of the baselines, ascent that of the
%   first baseline from the top. With underline set, a line under each;
%   char, [line index] or [], underlines one character.
/ZuDrawText {
    /ZuChar exch def
    /ZuUnder exch def
    /ZuAscent exch def
    /ZuSpacing exch def
    /ZuJustify exch def
    /ZuYoff exch def
    /ZuXoff exch def
    /ZuLines exch def
    /ZuMaxW 0 def
    ZuLines {ZuLineWidth dup ZuMaxW gt {/ZuMaxW exch def} {pop} ifelse} forall
    /ZuBlockH ZuLines length ZuSpacing mul def
    /ZuBase ZuYoff ZuBlockH mul ZuAscent sub def
    /ZuLineNo 0 def
    ZuLines {
        /ZuLine exch def
        /ZuW ZuLine ZuLineWidth def
        /ZuLx ZuMaxW ZuW sub ZuJustify mul ZuXoff ZuMaxW mul sub def
        ZuLx ZuBase moveto
        ZuLine {ZuShowPart} forall
        ZuUnder {ZuLx dup ZuW add ZuUnderlineSeg} if
        ZuChar length 2 eq {
            ZuChar 0 get ZuLineNo eq {
                ZuLx ZuLine ZuChar 1 get ZuPrefixWidth add
                ZuLx ZuLine ZuChar 1 get 1 add ZuPrefixWidth add
                ZuUnderlineSeg
            } if
        } if
        /ZuBase ZuBase ZuSpacing sub def
        /ZuLineNo ZuLineNo 1 add def
    } forall
} bind def

% data-dict transparent ZuPhotoColor --
%   A photo in grey or colour whose data holds, for each row from the top,
%   a row of alpha bytes and a row of pixels; pixels whose alpha byte is
%   the transparent value leave the page untouched.
/ZuPhotoColor {
    gsave
    /ZuTransparent exch def
    /ZuSrc exch def
    /ZuW ZuSrc /Width get def
    /ZuH ZuSrc /Height get def
    /ZuNc ZuSrc /Decode get length 2 idiv def
    /ZuData ZuSrc /DataSource get def
    /ZuAlpha ZuW string def
    /ZuPix ZuW ZuNc mul string def
    /ZuRun 7 dict def
    ZuRun /ImageType 1 put
    ZuRun /Height 1 put
    ZuRun /BitsPerComponent 8 put
    ZuRun /Decode ZuSrc /Decode get put
    0 1 ZuH 1 sub {
        /ZuRow exch def
        ZuData ZuAlpha readstring pop pop
        ZuData ZuPix readstring pop pop
        /ZuX 0 def
        {
            {ZuX ZuW ge {exit} if ZuAlpha ZuX get ZuTransparent ne {exit} if
             /ZuX ZuX 1 add def} loop
            ZuX ZuW ge {exit} if
            /ZuX0 ZuX def
            {ZuX ZuW ge {exit} if ZuAlpha ZuX get ZuTransparent eq {exit} if
             /ZuX ZuX 1 add def} loop
            ZuRun /Width ZuX ZuX0 sub put
            ZuRun /DataSource ZuPix ZuX0 ZuNc mul ZuX ZuX0 sub ZuNc mul getinterval put
            ZuRun /ImageMatrix [1 0 0 -1 ZuX0 neg ZuH ZuRow sub] put
            ZuRun image
        } loop
    } for
    % Past the data: the filter's end marker.
    ZuData read {pop} if
    grestore
} bind def

% data-dict transparent ZuPhotoMono --
%   A photo in monochrome whose data holds, for each row from the top, a
%   bit row of its black pixels and one of its white pixels (transparent
%   pixels are in neither).
/ZuPhotoMono {
    gsave
    pop
    /ZuSrc exch def
    /ZuW ZuSrc /Width get def
    /ZuH ZuSrc /Height get def
    /ZuData ZuSrc /DataSource get def
    /ZuBits ZuW 7 add 8 idiv string def
    0 1 ZuH 1 sub {
        /ZuRow exch def
        [0 1] {
            setgray
            ZuData ZuBits readstring pop pop
            ZuW 1 true [1 0 0 -1 0 ZuH ZuRow sub] ZuBits imagemask
        } forall
    } for
    ZuData read {pop} if
    grestore
} bind def

%%EndProlog
}
}

# fonts.tcl -- the standard named fonts and the PostScript glyph names.
#
# Widgets name these fonts in their option defaults, so changing one with
# "font configure" restyles every widget that uses it. The families and
# sizes suit X core fonts: Helvetica and Courier exist in the standard
# 75 and 100 dpi bitmap sets and as scalable fonts; sizes are in pixels so
# that layouts do not depend on the screen's resolution.

namespace eval ::zu {
    # ::zu::psglyphs --
    #   PostScript glyph names of characters above U+007F, keyed by the
    #   code point in four upper-case hex digits; text layouts use them to
    #   write characters that plain PostScript strings cannot carry.
    variable psglyphs
    array set psglyphs {
        00A0 space 00A1 exclamdown 00A2 cent 00A3 sterling 00A4 currency
        00A5 yen 00A6 brokenbar 00A7 section 00A8 dieresis 00A9 copyright
        00AA ordfeminine 00AB guillemotleft 00AC logicalnot 00AD hyphen
        00AE registered 00AF macron 00B0 degree 00B1 plusminus
        00B2 twosuperior 00B3 threesuperior 00B4 acute 00B5 mu
        00B6 paragraph 00B7 periodcentered 00B8 cedilla 00B9 onesuperior
        00BA ordmasculine 00BB guillemotright 00BC onequarter 00BD onehalf
        00BE threequarters 00BF questiondown
        00C0 Agrave 00C1 Aacute 00C2 Acircumflex 00C3 Atilde 00C4 Adieresis
        00C5 Aring 00C6 AE 00C7 Ccedilla 00C8 Egrave 00C9 Eacute
        00CA Ecircumflex 00CB Edieresis 00CC Igrave 00CD Iacute
        00CE Icircumflex 00CF Idieresis 00D0 Eth 00D1 Ntilde 00D2 Ograve
        00D3 Oacute 00D4 Ocircumflex 00D5 Otilde 00D6 Odieresis
        00D7 multiply 00D8 Oslash 00D9 Ugrave 00DA Uacute 00DB Ucircumflex
        00DC Udieresis 00DD Yacute 00DE Thorn 00DF germandbls
        00E0 agrave 00E1 aacute 00E2 acircumflex 00E3 atilde 00E4 adieresis
        00E5 aring 00E6 ae 00E7 ccedilla 00E8 egrave 00E9 eacute
        00EA ecircumflex 00EB edieresis 00EC igrave 00ED iacute
        00EE icircumflex 00EF idieresis 00F0 eth 00F1 ntilde 00F2 ograve
        00F3 oacute 00F4 ocircumflex 00F5 otilde 00F6 odieresis 00F7 divide
        00F8 oslash 00F9 ugrave 00FA uacute 00FB ucircumflex 00FC udieresis
        00FD yacute 00FE thorn 00FF ydieresis
        0131 dotlessi 0141 Lslash 0142 lslash 0152 OE 0153 oe 0160 Scaron
        0161 scaron 0178 Ydieresis 017D Zcaron 017E zcaron 0192 florin
        02C6 circumflex 02C7 caron 02D8 breve 02D9 dotaccent 02DA ring
        02DB ogonek 02DC tilde 02DD hungarumlaut
        2013 endash 2014 emdash 2018 quoteleft 2019 quoteright
        201A quotesinglbase 201C quotedblleft 201D quotedblright
        201E quotedblbase 2020 dagger 2021 daggerdbl 2022 bullet
        2026 ellipsis 2030 perthousand 2039 guilsinglleft
        203A guilsinglright 20AC Euro 2122 trademark 2212 minus
        FB01 fi FB02 fl
    }

    # CreateStandardFonts --
    #   Creates the named fonts that option defaults refer to, leaving any
    #   that already exist (the script library may be sourced again).
    proc CreateStandardFonts {} {
        if {[namespace which -command ::font] eq ""} return
        set existing [font names]
        foreach {name attributes} {
            ZuDefaultFont      {-family helvetica -size -12}
            ZuTextFont         {-family courier -size -12}
            ZuFixedFont        {-family courier -size -12}
            ZuMenuFont         {-family helvetica -size -12}
            ZuHeadingFont      {-family helvetica -size -12 -weight bold}
            ZuCaptionFont      {-family helvetica -size -14 -weight bold}
            ZuSmallCaptionFont {-family helvetica -size -10}
            ZuIconFont         {-family helvetica -size -12}
            ZuTooltipFont      {-family helvetica -size -10}
        } {
            if {$name ni $existing} {
                font create $name {*}$attributes
            }
        }
    }
    CreateStandardFonts
}

# Bindings: the relief frames rise under the pointer and sink when clicked.

if {[info commands bind] ne "" && [winfo exists .reliefs]} {
    foreach w [winfo children .reliefs] {
        bind $w <Enter> {%W configure -background #e8e8e8}
        bind $w <Leave> {%W configure -background #d9d9d9}
        bind $w <ButtonPress-1> {%W configure -relief sunken}
    }
}

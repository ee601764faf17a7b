#pragma once
// The screens keep their controls as public members named as in their designer file, where the
// other screens and the tests reach them. Right after ui->setupUi(this):
//
//   GC_UI_CONTROLS(ui, Edit1, Edit2, OkBtn, AnnulBtn);
//
// sets each named member to the designer's control of the same name (Edit1 = ui->Edit1; ...).
// Up to 256 names.

#define GC_UI_CONTROLS(ui, ...) __VA_OPT__(GC_UI_EXPAND_(GC_UI_CONTROLS_STEP_(ui, __VA_ARGS__)))

#define GC_UI_CONTROLS_STEP_(ui, name, ...)                                                                            \
    name = (ui)->name;                                                                                                 \
    __VA_OPT__(GC_UI_CONTROLS_AGAIN_ GC_UI_PARENS_(ui, __VA_ARGS__))
#define GC_UI_CONTROLS_AGAIN_() GC_UI_CONTROLS_STEP_
#define GC_UI_PARENS_ ()

// Rescans its argument 256 times, one name of the list each time.
#define GC_UI_EXPAND_(...) GC_UI_EXPAND4_(GC_UI_EXPAND4_(GC_UI_EXPAND4_(GC_UI_EXPAND4_(__VA_ARGS__))))
#define GC_UI_EXPAND4_(...) GC_UI_EXPAND3_(GC_UI_EXPAND3_(GC_UI_EXPAND3_(GC_UI_EXPAND3_(__VA_ARGS__))))
#define GC_UI_EXPAND3_(...) GC_UI_EXPAND2_(GC_UI_EXPAND2_(GC_UI_EXPAND2_(GC_UI_EXPAND2_(__VA_ARGS__))))
#define GC_UI_EXPAND2_(...) GC_UI_EXPAND1_(GC_UI_EXPAND1_(GC_UI_EXPAND1_(GC_UI_EXPAND1_(__VA_ARGS__))))
#define GC_UI_EXPAND1_(...) __VA_ARGS__

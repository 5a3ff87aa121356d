// The stage editor's drawing of the map and every edit of the model: the
// cells, the cursor, the palette and the mouse, the variant and type
// controls, the floor kinds, the shifts, the initialisation, the phrase
// preview and the attribute edits. All work on `Editor` without the form.
#pragma once

#include <string>

#include "editor/editor_state.h"

// The empty stage and the editing state of start-up: border blocks, empty
// interior, nothing placed, cursor (1, 1). Draws nothing.
void ResetEditorStage();

// Cell drawing on picDisplay; code -1 draws the code EditMap holds.
void DrawCell(int x, int y, int code);
void RedrawCell(int x, int y);
void DrawBlockTile(int x, int y);
void DrawBackTile(int x, int y);
void RedrawAllCells();
void HidePhrasePreview();
void RefreshStageControls();
void DrawCursor();
void DrawOutlinedText(double size, plat::Colour colour, plat::Colour outline, double x, double y,
                      const std::string& text);
void FillDisplayRect(plat::Colour colour, int x1, int y1, int x2, int y2);

// The counter label text of a variant group for its current value.
std::string CounterText(TVariantGroup group);
// The floor kind read back from the border of EditMap.
int FloorKindOfBorder();

// Palette and mouse.
void picPartsMouseMove(int x, int y);
void picPartsClick();
void ShowPaletteFrame();
enum class TMouseButton { Left, Right, Middle };
void picDisplayMouseMove(int x, int y);
void picDisplayMouseDown(TMouseButton button);
void picDisplayMouseUp(TMouseButton button);
void picDisplayDblClick();

// Variant and type controls: "+" (up) or "-" of a group.
void VariantButtonClick(TVariantGroup group, bool up);
void ComboBox1Change(int index);
void ComboBox2Change(int index);

// Floor kinds, shifts, initialisation, phrase preview, attribute edits.
void ComboBox5Change(int index);
void ApplyFloorKind();
enum class TShift { Up, Down, Left, Right };
void ShiftMap(TShift direction);
void Button13Click();
void Button10Click();
void ComboBox4Change(int index);
// A change typed or pasted into the one-phrase or maker field, as the
// field keeps it: `before` is the field's text, `after` the text the change
// would give. Characters that the stage file cannot hold (no Shift-JIS form)
// are dropped from what was added, and what was added is cut so that the
// text stays within `limit` Shift-JIS bytes; deleting always goes through,
// even from a text that is already longer. `cursor` receives the byte
// position just after what was kept of the addition.
std::string FitEditText(const std::string& before, const std::string& after, int limit, int& cursor);

void Edit1Change(const std::string& text);
void Edit2Change(const std::string& text);

// The 32 x 32 palette cell of a part code onto picSelectedParts.
void ShowSelectedPart(int code);

// Names of the floor kinds and the characters, as the lists show them.
extern const std::array<const char*, 10> kFloorKindNames;
extern const std::array<const char*, 8> kCharacterNames;

/*
 * Paints the open message window from its state, and separately steps the counter that uncovers
 * its lines. Drawing only reads the state, so the same box can be painted again without advancing
 * it. The frame goes down first, then the text, then the choices on top.
 */
#include "script/textbox_draw.hpp"

#include <algorithm>

#include "platform/graphics.hpp"
#include "platform/text.hpp"
#include "script/textbox.hpp"
#include "world/interface.hpp"

namespace vn {

namespace {

constexpr int kBoxCentreX = 160;
constexpr int kBoxWidth = 312;
constexpr int kLineX = 7;
constexpr int kLineSpacing = 10;
constexpr int kChoiceBoxHeight = 24;
constexpr int kLowestChoiceBox = 160;
constexpr int kTopChoiceBox = 20;

void draw_choice_box(const TextboxState& box, Video& video, std::span<const int32_t> ui, int style, int page) {
    const int position = box.appearance[kBoxPosition];
    const int shrink = box.appearance[kBoxShrink];
    // Starts 8 pixels below the main box's bottom edge, which is at 4 x position - 4 x shrink +
    // 92. Position 20 with shrink 0 gives 180, too low, so the choices move up to 20.
    int top = 4 * position - 4 * shrink + 100;
    if (top > kLowestChoiceBox) top = kTopChoiceBox;
    const std::size_t longest = std::max(box.choices[0].size(), box.choices[1].size());
    // The wider choice sets the width at 8 pixels a character plus 10 of margin: 15 characters
    // make 130.
    draw_box(video, ui, kBoxCentreX, top + kChoiceBoxHeight / 2, 8 * static_cast<int>(longest) + 10, kChoiceBoxHeight,
             style, page);
    for (int i = 0; i < say::kChoices; ++i) {
        const std::string& text = box.choices[static_cast<std::size_t>(i)];
        const int colour = interface_colour(ui, i == box.choice ? kUiSelectedItem : kUiMenuItem);
        print_outlined(video, ui, text, centre_text_x(text, kBoxCentreX), kLineSpacing * i + top + 2, colour, page);
    }
}

}  // namespace

void draw_textbox(const TextboxState& box, Video& video, std::span<const int32_t> ui, int page) {
    if (!textbox_open(box)) return;
    const int position = box.appearance[kBoxPosition];
    const int shrink = box.appearance[kBoxShrink];
    const int style = box.appearance[kBoxStyle] + 1;
    if (!((box.flags >> kBoxNoFrame) & 1)) {
        const int centre_y = 4 * position - 2 * shrink + 48;
        const int height = 88 - 4 * shrink;
        if ((box.flags >> kBoxOpaque) & 1)
            draw_box(video, ui, kBoxCentreX, centre_y, kBoxWidth, height, style, page);
        else
            draw_fuzzy_box(video, ui, kBoxCentreX, centre_y, kBoxWidth, height, style, page);
    }
    const int colour = box.appearance[kBoxTextColour] > 0 ? box.appearance[kBoxTextColour] : interface_colour(ui, kUiText);
    // Reveal 8 gives index 0 and reveal 1 gives 7; the cap keeps the index inside the eight lines.
    const int shown = std::min(say::kLines - box.reveal, say::kLines - 1);
    for (int i = 0; i <= shown; ++i)
        print_outlined(video, ui, box.lines[static_cast<std::size_t>(i)], kLineX, kLineSpacing * i + 4 * position + 8,
                       colour, page);
    if (textbox_has_choices(box)) draw_choice_box(box, video, ui, style, page);
}

void advance_textbox_reveal(TextboxState& box) {
    // Stops at 1, because 0 would mean that no box is open.
    if (box.reveal > 1) --box.reveal;
}

}  // namespace vn

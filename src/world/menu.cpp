#include "world/menu.hpp"

#include <utility>

#include "game/game.hpp"
#include "world/interface.hpp"
#include "world/controls.hpp"
#include "platform/graphics.hpp"
#include "platform/text.hpp"
#include "platform/video.hpp"

namespace vn {

namespace {

std::string page_file(const std::string& workspace) { return workspace + "/" + kMenuPageFile; }

}  // namespace

void save_menu_page(Video& video, const std::string& workspace, int page) {
    store_page(video, page_file(workspace), 0, page);
}

void restore_menu_page(Video& video, const std::string& workspace, int page) {
    load_page(video, page_file(workspace), 0, page);
}

MenuScreen open_menu(Game& game) {
    save_menu_page(game.video, game.files.workspace, kMenuBackgroundPage);
    copy_page(game.video, game.video.visible_page, kMenuBackgroundPage);
    return MenuScreen{};
}

void close_menu(Game& game) {
    restore_menu_page(game.video, game.files.workspace, kMenuBackgroundPage);
    clear_use_and_cancel(game.input);
}

void clear_use_and_cancel(Input& in) {
    in.controls[kControlUse] = 0;
    in.controls[kControlCancel] = 0;
}

void begin_menu_tick(Game& game, Clock& clock, MenuScreen& menu) {
    set_frame_wait(menu.timer, clock, game.program.frame_delay);
    update_keys(game.input);
    update_controls(game, clock);
    menu.flash ^= 1;
    advance_play_clock(game.gen, game.interface.play_clock, clock);
}

void end_menu_tick(Game& game, Clock& clock, MenuScreen& menu) {
    flip_menu_pages(game.video, game.program.visible_page, game.program.drawing_page);
    frame_wait(menu.timer, clock);
}

void flip_menu_pages(Video& video, int& visible_page, int& drawing_page) {
    std::swap(visible_page, drawing_page);
    show_page(video, visible_page);
    copy_page(video, kMenuBackgroundPage, drawing_page);
}

void menu_text(Video& video, std::span<const int32_t> ui, const std::string& text, int x, int y, int entry,
               int page) {
    print_outlined(video, ui, text, x, y, interface_colour(ui, entry), page);
}

void menu_text_centred(Video& video, std::span<const int32_t> ui, const std::string& text, int centre_x, int y,
                       int entry, int page) {
    menu_text(video, ui, text, centre_text_x(text, centre_x), y, entry, page);
}

}  // namespace vn

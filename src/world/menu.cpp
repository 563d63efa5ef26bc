/*
 * Lends a menu page 3 as a frozen backdrop and gives it back at the end. The page's own contents
 * wait in one file in the workspace, and every flip repaints the new drawing page from the
 * backdrop. Since that file has a fixed name, opening and closing must pair up and not nest: a
 * second opening would overwrite the saved page with the first menu's backdrop.
 */
#include "world/menu.hpp"

#include <utility>

#include "world/world.hpp"
#include "world/interface.hpp"
#include "world/frame.hpp"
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

MenuScreen open_menu(World& game) {
    // Has to come before the copy, which overwrites page 3.
    save_menu_page(game.video, game.files.workspace, kMenuBackgroundPage);
    copy_page(game.video, game.video.visible_page, kMenuBackgroundPage);
    return MenuScreen{};
}

void close_menu(World& game) {
    restore_menu_page(game.video, game.files.workspace, kMenuBackgroundPage);
    clear_use_and_cancel(game.input);
}

void clear_use_and_cancel(Input& in) {
    in.controls[kControlUse] = 0;
    in.controls[kControlCancel] = 0;
}

void begin_menu_tick(World& game, Clock& clock, MenuScreen& menu) {
    begin_frame(game, clock, menu.timer, game.flow.frame_delay);
    menu.flash ^= 1;
    advance_play_clock(game.gen, game.interface.play_clock, clock);
}

void end_menu_tick(World& game, Clock& clock, MenuScreen& menu) {
    flip_menu_pages(game.video);
    frame_wait(menu.timer, clock);
}

void flip_menu_pages(Video& video) {
    swap_pages(video);
    // After the swap, drawing_page is the page that was on screen, still carrying the last tick's
    // menu, and the backdrop wipes it. Copying before the swap would erase the picture about to be
    // shown.
    copy_page(video, kMenuBackgroundPage, video.drawing_page);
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

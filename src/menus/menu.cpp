/*
 * Manages the drawing pages of a full-screen menu from opening to closing. Page 3 is saved to disk
 * before the frozen picture overwrites it, and comes back from there at the end. In between, the
 * menu draws on the hidden page and flips once per tick. Openings do not nest: each writes record
 * 0 of the same file.
 */
#include "menus/menu.hpp"

#include "game.hpp"
#include "menus/interface.hpp"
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

MenuScreen open_menu_pages(Video& video, const std::string& workspace) {
    save_menu_page(video, workspace, kMenuBackgroundPage);
    // The save must come first, since this copy destroys what page 3 held.
    copy_page(video, video.visible_page, kMenuBackgroundPage);
    MenuScreen menu;
    menu.front = video.visible_page == 1 ? 1 : 0;
    menu.back = 1 - menu.front;
    return menu;
}

void close_menu_pages(Video& video, const std::string& workspace) {
    restore_menu_page(video, workspace, kMenuBackgroundPage);
}

MenuScreen open_menu(Game& game) { return open_menu_pages(game.video, game.files.workspace); }

void close_menu(Game& game) {
    close_menu_pages(game.video, game.files.workspace);
    clear_use_and_cancel(game.input);
}

void clear_use_and_cancel(Input& in) {
    in.controls[kControlUse] = 0;
    in.controls[kControlCancel] = 0;
}

void flip_menu_pages(Video& video, MenuScreen& menu) {
    // After the swap the page just drawn is shown and the old one is covered with the frozen
    // picture, so each tick draws the whole menu again.
    std::swap(menu.front, menu.back);
    show_page(video, menu.front);
    copy_page(video, kMenuBackgroundPage, menu.back);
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

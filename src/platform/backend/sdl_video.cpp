/*
 * Puts pages of palette indices on screen through an SDL window, renderer and texture. The back
 * end keeps its own copy of the last page, the colours and the caption, so a new palette, a
 * full-screen switch or a re-created window can redraw without the caller sending the page again.
 * Whatever changes the picture stores its part first and then goes through redraw(), which does
 * nothing until open() has succeeded. The video subsystem is started once and outlives the
 * individual windows.
 */
#include "platform/backend/sdl_video.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/debug_log.hpp"
#include "platform/utility.hpp"

namespace vn {

namespace {

// A variable that is set but empty counts as not set, so callers need only test for null.
const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] ? value : nullptr;
}

// SDL's stand-ins for a display: a window there is seen by nobody.
bool unseen_driver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Why no window could be opened, naming the display that was tried.
std::string no_display_message() {
    // With DISPLAY ":0" and WAYLAND_DISPLAY "wayland-0" the text reads "on display :0 or Wayland
    // display wayland-0".
    const char* x11 = environment("DISPLAY");
    const char* wayland = environment("WAYLAND_DISPLAY");
    std::string where;
    if (x11) where = std::string(" on display ") + x11;
    if (wayland) where += std::string(x11 ? " or" : " on") + " Wayland display " + wayland;
    if (where.empty()) where = ": no display (DISPLAY is not set)";
    return "cannot open a window" + where + "; --headless plays without one";
}

class SdlVideo final : public VideoBackend {
public:
    ~SdlVideo() override {
        // The window and what hangs on it must go while the video subsystem is still up.
        destroy();
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open(const WindowMode& mode) override {
        if (!initialised_) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                print_problem(no_display_message() + " (" + SDL_GetError() + ")");
                return false;
            }
            // Without a display SDL settles on a driver that shows nothing;
            // only a user who asks for one by name gets it.
            if (!environment("SDL_VIDEODRIVER") && unseen_driver(SDL_GetCurrentVideoDriver())) {
                // initialised_ is still false here, so the destructor would not undo this start; a
                // later open() begins afresh.
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                print_problem(no_display_message());
                return false;
            }
            initialised_ = true;
        }
        // Re-opening drops the old window but not page_, colours_ or caption_, so the new one
        // comes up with the last picture and title.
        destroy();
        mode_ = mode;
        // Any zoom other than 1 is taken as 2, so redraw() meets no other value.
        mode_.zoom = mode.zoom == 1 ? 1 : 2;
        Uint32 flags = mode_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
        window_ = SDL_CreateWindow(caption_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, mode_.width,
                                   mode_.height, flags);
        if (!window_) {
            print_problem(std::string("cannot open a window: ") + SDL_GetError());
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            print_problem(std::string("cannot draw in the window: ") + SDL_GetError());
            destroy();
            return false;
        }
        // SDL reads this hint when a texture is created, so it is set before that.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        // Full screen keeps whole-pixel scaling, letterboxed on the desktop.
        SDL_RenderSetLogicalSize(renderer_, mode_.width, mode_.height);
        // A 640 x 400 window on a 1920 x 1080 desktop is thus shown at twice its size, 1280 x 800,
        // with black around it.
        SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
        // The texture holds the page itself; the renderer zooms it.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kPageWidth,
                                     kPageHeight);
        if (!texture_) {
            print_problem(std::string("cannot draw in the window: ") + SDL_GetError());
            destroy();
            return false;
        }
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        redraw();
        return true;
    }

    void present(std::span<const uint8_t, kPageBytes> page, const ColourTable& colours) override {
        // The span belongs to the caller; the copy lets later redraws work after it is gone.
        std::copy(page.begin(), page.end(), page_.begin());
        colours_ = colours;
        redraw();
    }

    void set_colours(const ColourTable& colours) override {
        colours_ = colours;
        redraw();
    }

    const ColourTable& colours() const override { return colours_; }

    void set_caption(const std::string& text) override {
        // Kept even without a window, because open() passes it to the window it creates.
        caption_ = text;
        if (window_) SDL_SetWindowTitle(window_, caption_.c_str());
    }

    void set_fullscreen(bool on) override {
        mode_.fullscreen = on;
        if (!window_) return;
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            debug_log(std::string("SDL full-screen switch failed: ") + SDL_GetError());
        // Leaving full screen returns the window to the size the mode asked for.
        if (!on) SDL_SetWindowSize(window_, mode_.width, mode_.height);
        redraw();
    }

private:
    void destroy() {
        // Freed in reverse order of creation, since the texture belongs to the renderer and the
        // renderer to the window. Clearing the pointers makes a second call harmless and also
        // suits a half-finished open().
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
    }

    // Converts the last page through the colours and puts it on screen,
    // zoomed by pixel duplication below the offset rows; the rest of the
    // window is black (all of it when the picture does not fit).
    void redraw() {
        if (!texture_) return;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        // At zoom 2 and offset 0 the picture needs 640 x 400; an offset of 1 in that window would
        // need 401 rows, so only black is shown.
        if (mode_.width >= kPageWidth * mode_.zoom && mode_.offset >= 0 &&
            mode_.height >= mode_.offset + kPageHeight * mode_.zoom) {
            ColourTable opaque;
            // Table entries carry alpha 0, so 0x00FC0000 becomes 0xFFFC0000. The change is made in
            // a copy because colours() must return the table as it was given.
            for (std::size_t i = 0; i < opaque.size(); ++i) opaque[i] = colours_[i] | 0xFF000000u;
            // Zoom 1 and offset 0, as the picture rectangle below applies both; frame_ therefore
            // holds exactly one page.
            convert_page(page_, opaque, 1, 0, frame_.data(), kPageWidth);
            // SDL wants the pitch in bytes, 1280 here, where convert_page() counts pixels.
            SDL_UpdateTexture(texture_, nullptr, frame_.data(), kPageWidth * 4);
            const SDL_Rect picture{0, mode_.offset, kPageWidth * mode_.zoom, kPageHeight * mode_.zoom};
            SDL_RenderCopy(renderer_, texture_, nullptr, &picture);
        }
        SDL_RenderPresent(renderer_);
    }

    // True only while this object holds a start of the video subsystem that it must give back.
    bool initialised_ = false;
    WindowMode mode_;
    std::string caption_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::array<uint32_t, kPageBytes> frame_{};
    std::array<uint8_t, kPageBytes> page_{};
    ColourTable colours_{};
};

}  // namespace

std::unique_ptr<VideoBackend> make_sdl_video() { return std::make_unique<SdlVideo>(); }

}  // namespace vn

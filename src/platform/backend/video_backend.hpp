#pragma once
// The narrow seam between the video pages and whatever shows them: a real
// window (sdl_video) or memory only (headless_video). A back end receives
// whole pages of palette indices and the colour table to show them through;
// it never sees the rest of the program.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vn {

constexpr int kPageWidth = 320;
constexpr int kPageHeight = 200;
constexpr int kPageBytes = kPageWidth * kPageHeight;

// 256 colours as 0x00RRGGBB with eight-bit components (six-bit value x 4):
// ARGB8888 with the alpha byte 0.
using ColourTable = std::array<uint32_t, 256>;

// The window a back end opens: its size in pixels, the zoom (1 or 2), the
// number of untouched rows above the picture, and full screen or not.
struct WindowMode {
    int width = 640;
    int height = 400;
    int zoom = 2;
    int offset = 0;
    bool fullscreen = false;
};

class VideoBackend {
public:
    virtual ~VideoBackend() = default;
    // Opens (or re-creates) the window. False when it could not be opened.
    virtual bool open(const WindowMode& mode) = 0;
    // Shows a page through the colour table.
    virtual void present(std::span<const uint8_t, kPageBytes> page, const ColourTable& colours) = 0;
    // Shows the last presented page again through new colours, as a screen
    // with a hardware palette changes at once when its palette is set.
    virtual void set_colours(const ColourTable& colours) = 0;
    // The colours the window shows now.
    virtual const ColourTable& colours() const = 0;
    virtual void set_caption(const std::string& text) = 0;
    // Switches between full screen and a window; the picture and its
    // colours stay as they are.
    virtual void set_fullscreen(bool fullscreen) = 0;
};

// Writes a page into a frame of 32-bit pixels (`pitch` pixels per row) that
// is 320 x zoom wide: `offset` rows stay untouched above the picture, then
// every page row is written zoom times with every pixel repeated zoom times
// through the colour table. The frame must hold offset + 200 x zoom rows.
void convert_page(std::span<const uint8_t, kPageBytes> page, const ColourTable& colours, int zoom, int offset,
                  uint32_t* frame, int pitch);

// Keeps everything in memory: the last presented page, the colours, and the
// window picture (black outside the picture). Nothing but a reader needs
// the picture, so it is converted from the page and the colours only when
// it is read.
class HeadlessVideo final : public VideoBackend {
public:
    bool open(const WindowMode& mode) override;
    void present(std::span<const uint8_t, kPageBytes> page, const ColourTable& colours) override;
    void set_colours(const ColourTable& colours) override;
    const ColourTable& colours() const override { return colours_; }
    void set_caption(const std::string& text) override { caption = text; }
    void set_fullscreen(bool on) override { mode.fullscreen = on; }

    // mode.width x mode.height window pixels as the window shows them now.
    const std::vector<uint32_t>& frame() const;

    WindowMode mode;
    bool opened = false;
    int opens = 0;       // how often the window was (re-)created
    int presents = 0;    // pages presented
    std::array<uint8_t, kPageBytes> page{};  // the last presented page
    std::string caption;

private:
    ColourTable colours_{};
    mutable std::vector<uint32_t> frame_;
    mutable bool frame_stale_ = false;  // page or colours changed since frame_ was converted
};

}  // namespace vn

// The 2D drawing layer: one window, a sticky drawing state and images drawn
// as textured triangles.
//
// Calls read like the drawing steps of the game: set the colour, the alpha and
// the blend, then draw an image frame at x, y. Every state value stays set
// until changed. Positions are in pixels of the window plus the origin; the
// viewport (clip rectangle) is in window pixels and ignores the origin.
//
// Every frame is drawn into an off-screen target that is copied to the
// window at flip, so what was drawn stays readable after flip (screenshots and
// tests grab it). Images keep a CPU copy of every frame and reach the GPU
// lazily at their first draw, so they may be made before a window exists and
// survive a window being closed and opened again.
//
// No SDL type appears here: only src/platform knows SDL.
#pragma once

#include "platform/font.h"
#include "platform/imageref.h"
#include "platform/pixmap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw::gfx {

// ---- Graphics: the window -------------------------------------------------

// The render drivers: the platform's default accelerated renderer and
// OpenGL.
enum renderdrivers : int {
    driver_default = 0,
    driver_opengl = 1,
};
// Render driver for the next opengraphics (`renderdrivers`); other values
// count as the default.
void setdriver(int kind);
int driver();

// Whether full screen w x h at a colour depth of 16, 24 or 32 bits exists on
// the first display under the current video driver. When there is no display
// at all, graphicserror() says so; otherwise it is empty after this call.
bool modeexists(int w, int h, int depth);

// Opens a window (or full screen) of w x h pixels. Closes an open one first.
// On failure returns false and graphicserror() tells why (no display, no
// renderer, no such mode); the drawing calls then do nothing.
bool opengraphics(int w, int h, bool fullscreen, const std::string& latin1title);
void closegraphics();
bool graphicsopen();
const std::string& graphicserror();
int graphicswidth(); // 0 while closed
int graphicsheight();

void settitle(const std::string& latin1title);
// The system mouse pointer over the window (kept across opening).
void showcursor(bool show);

// Fills the viewport with the clear colour (state below), whatever the blend.
void cls();
// Shows the frame. The off-screen target keeps its pixels until drawn over.
void flip();

// ---- Sticky drawing state ---------------------------------------------------

// Blend modes with the numbers the game uses for them.
enum class Blend : int {
    Mask = 1,  // at full strength from alpha 0.5 up, not at all below it
    Solid = 2, // copied as they are, alpha ignored
    Alpha = 3, // mixed by alpha
    Light = 4, // added (scaled by alpha)
    Shade = 5, // multiplied with what is below (weighted by alpha)
};

// Colour components are clamped to 0..255, alpha to 0..1.
void setcolor(int r, int g, int b);
void getcolor(int& r, int& g, int& b);
void setalpha(float a);
float getalpha();
void setblend(Blend mode);
Blend getblend();
// Degrees, clockwise; 0 draws an image as it is (pictures face up).
void setrotation(float degrees);
// A rotation's cosine and sine as setrotation works them out, by the
// rotation's bits (a NaN's key, never looked up, marks it empty): kept by
// something drawn with its own rotation frame after frame, such as a
// particle, where the shared table would lose it among thousands of others.
struct Turn {
    uint32_t key = 0xFFFFFFFFu;
    float c = 1, s = 0;
};
// setrotation(degrees), reading the cosine and sine from `kept` when it
// holds this rotation's, else keeping them there.
void setrotation(float degrees, Turn& kept);
float getrotation();
// Negative scales mirror.
void setscale(float sx, float sy);
void getscale(float& sx, float& sy);
void setlinewidth(float width);
float getlinewidth();
// Added to every drawing and grabbing position.
void setorigin(float x, float y);
void getorigin(float& x, float& y);
// Clip rectangle in window pixels (not moved by the origin). Set to the whole
// window when graphics open. An empty or off-window rectangle clips everything.
void setviewport(int x, int y, int w, int h);
void getviewport(int& x, int& y, int& w, int& h);
void setclscolor(int r, int g, int b);
void getclscolor(int& r, int& g, int& b);
void setfont(FontRef font);
FontRef getfont();
// Pixels of exactly this colour become transparent when a masked image is
// loaded or made from a pixmap.
void setmaskcolor(int r, int g, int b);
void getmaskcolor(int& r, int& g, int& b);
// When on, new images get their handle at their centre.
void setautomidhandle(bool on);
bool getautomidhandle();

// ---- Images -------------------------------------------------------------------

enum ImageFlag : int {
    MASKED = 1,   // the mask colour becomes transparent
    FILTERED = 2, // linear filtering when scaled or rotated, else nearest
    DYNAMIC = 8,  // pixels are rewritten often (all images keep readable pixels)
};
constexpr int DEFAULTFLAGS = MASKED | FILTERED;

// Images are held by ImageRef, a shared pointer (platform/imageref.h).
class Image {
  public:
    // Use the load and create functions below; these are public for make_shared.
    Image(int w, int h, int frames, int flags);
    // One frame that takes the picture's pixels over instead of copying them.
    Image(Pixmap&& picture, int flags);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int frames() const { return int(frames_.size()); }
    int flags() const { return flags_; }

    // The handle is the point of the image that lands on the drawing position.
    void sethandle(float x, float y) {
        handlex_ = x;
        handley_ = y;
    }
    void midhandle() { sethandle(width_ * 0.5f, height_ * 0.5f); }
    float handlex() const { return handlex_; }
    float handley() const { return handley_; }

    // Pixels of a frame as 0xAARRGGBB, to read and write; null for a frame
    // that does not exist. The frame is uploaded again at its next draw.
    Pixmap* lock(int frame);
    void unlock(int frame);
    // Read-only view that does not cause an upload.
    const Pixmap* pixels(int frame) const;

    // Where a frame lives on the GPU; managed by the drawing layer.
    struct Slot {
        int page = -1;
        int x = 0, y = 0;
        uint32_t generation = 0;
        bool dirty = true;
        bool opaque = false; // every pixel uploaded had full alpha
        uint64_t batch = 0;  // the batch the frame was last queued in
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0; // its texture coordinates on the page
    };
    struct Frame {
        Pixmap pixels;
        Slot slot;
        // The frame of a filtered image once more on an unfiltered page, for
        // draws that land its pixels one to one on whole target pixels:
        // filtering there reads each pixel's own colour, and a renderer
        // without a GPU samples an unfiltered page for a fraction of the work.
        Slot exact;
    };
    Frame* frame(int i) { return i >= 0 && i < frames() ? &frames_[size_t(i)] : nullptr; }

  private:
    int width_, height_, flags_;
    float handlex_ = 0, handley_ = 0;
    std::vector<Frame> frames_;
};

// Loaders give null when the file is missing or unreadable, or when the
// cells asked for do not lie inside the picture. A pixmap handed over as a
// temporary becomes the frame of a whole-picture image without a copy.
ImageRef loadimage(const std::string& path, int flags = DEFAULTFLAGS);
ImageRef loadimage(const Pixmap& pm, int flags = DEFAULTFLAGS);
ImageRef loadimage(Pixmap&& pm, int flags = DEFAULTFLAGS);
// Frames of cellw x cellh cut row by row, left to right; cells first to
// first + count - 1 become frames 0 to count - 1.
ImageRef loadanimimage(const std::string& path, int cellw, int cellh, int first, int count,
                       int flags = DEFAULTFLAGS);
ImageRef loadanimimage(const Pixmap& pm, int cellw, int cellh, int first, int count,
                       int flags = DEFAULTFLAGS);
ImageRef loadanimimage(Pixmap&& pm, int cellw, int cellh, int first, int count, int flags = DEFAULTFLAGS);
// An image of transparent black frames; null for sizes below 1.
ImageRef createimage(int w, int h, int frames = 1, int flags = DYNAMIC);
// Whether every pixel of the frame has full alpha, so that drawing it at full
// alpha hides what is below; false for a frame that does not exist.
bool opaqueframe(const ImageRef& img, int frame = 0);

// ---- Drawing ------------------------------------------------------------------
// Everything below uses colour, alpha, blend, origin and viewport; shapes,
// images and text also turn and scale about their drawing position.

// The frame with its handle at (x, y).
void drawimage(const ImageRef& img, float x, float y, int frame = 0);
// The frame stretched to w x h (its handle scaled along).
void drawimagerect(const ImageRef& img, float x, float y, float w, float h, int frame = 0);
// The frame repeated over the whole viewport, one copy with its handle at
// (x, y); honours the scale's size but not rotation.
void tileimage(const ImageRef& img, float x, float y, int frame = 0);

void drawrect(float x, float y, float w, float h);
// Outline of line width inside the rectangle.
void drawrectoutline(float x, float y, float w, float h);
// From the centre of pixel (x1, y1) to that of (x2, y2), the last pixel
// excluded, line width across.
void drawline(float x1, float y1, float x2, float y2);
void plot(float x, float y);
// Ovals inside the rectangle; the outline is line width thick, inside it.
void drawoval(float x, float y, float w, float h);
void drawovaloutline(float x, float y, float w, float h);

// Latin-1 text with the current font, its top-left corner at (x, y).
void drawtext(const std::string& latin1, float x, float y);
int textwidth(const std::string& latin1);
int textheight(const std::string& latin1);

// ---- Grabbing the back buffer ------------------------------------------------
// Both read the off-screen target at (x, y) plus the origin; pixels outside
// the window read as opaque black.

// Copies an area of the frame's size into the frame.
void grabimage(const ImageRef& img, int x, int y, int frame = 0);
// Reads an area as opaque pixels; empty while graphics are closed.
Pixmap grabpixmap(int x, int y, int w, int h);

// ---- Test seam ------------------------------------------------------------------

// Closes graphics and puts everything else back as at program start: the
// drawing state, the driver choice, the cursor, the glyph pictures, the draw
// call counter and count-only mode. The video subsystem stays up and the
// images that exist stay valid. Not a user feature.
void test_reset();

// When on, closing graphics keeps the window and its renderer aside, with
// none of our textures left on it, and the next open of the same size, mode
// and driver takes them again instead of making new ones: making a renderer
// costs the test binary a third of a second (the GL driver compiles its
// shaders), and every test opens graphics. Everything above the renderer is
// made afresh as at any open. The test binary turns it on. Not a user
// feature.
void test_keepwindow(bool on);

// Batches of triangles handed to the renderer (one SDL_RenderGeometry call
// each) since the counter was last reset; batches dropped in count-only mode
// count too. For tests and benchmarks, not a user feature.
int64_t drawcalls();
void resetdrawcalls();
// When on, batches are built and counted exactly as always but never handed
// to the renderer, and flip shows nothing new: a benchmark then times the
// drawing layer's own share of a frame without the GPU's. Images still go up
// to their pages, so drawing is correct again as soon as it is off. Turning
// it on first has the renderer finish what it was given, which a software
// GL would otherwise do at the first drawing after the switch.
void test_countonly(bool on);

// Pixels written since the counter was last reset, split by whether the
// renderer blends them with what is below (reads the target) or copies them:
// each shape, picture, glyph and clear counts the area of its destination's
// bounding rectangle inside the clip rectangle, and a flip the window's
// pixels of each pass it makes. Counted in count-only mode too. For
// benchmarks, not a user feature.
struct Pixelcount {
    int64_t blended = 0, plain = 0;
};
Pixelcount pixelcount();
void resetpixelcount();

} // namespace fw::gfx

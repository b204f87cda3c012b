/*
 * Joins the canvases to the window, the input and ImGui. Window events go through `processEvent`,
 * where ImGui's windows may claim them; input events go to `take`, which hands presses to the
 * pointer and wheel turns to a scroll view. Kept presses and key shortcuts act later, in
 * `runHandlers`. `draw` opens an ImGui frame, paints the canvases in order into the background
 * draw list through ImGuiPainter, and gives the result to the retained renderer. The window half
 * does nothing until `init` has succeeded, and `shutdown` takes it back to that state.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RetainedUi.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiPointer.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <unordered_set>
#include <vector>

namespace topbin {
namespace {

// The shader dialect of the GL renderer: the same GLES 3.0 subset on both.
#if defined(TOPBIN_GLES)
constexpr const char* kGlslVersion = "#version 300 es";
#else
constexpr const char* kGlslVersion = "#version 330 core";
#endif
// Type is drawn from the nearest baked size at or above the wanted one, so big labels stay crisp.
constexpr float kFontSizes[] = {24, 48, 96};
// Has to equal an entry of kFontSizes, because loadFonts looks for that exact size when it sets
// ImGui's default font.
constexpr float kDebugFontSize = 24; ///< ImGui's own windows (tuning panels)
// Debian's fonts-dejavu-core; Liberation when a system has that instead.
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
};

} // namespace

// What the window half keeps between frames. `shutdown` resets the parts tied to the ImGui
// context; the texture provider and the font path stay, so a later `init` finds the provider still
// set.
struct UiSystem::Overlay {
    bool initialized = false;
    SDL_Window* window = nullptr;
    // Gives the GL texture id for a path; an id of 0, or no provider at all, counts as no texture.
    std::function<uint32_t(const std::string&)> textures;
    std::string fontFile;
    // The pointers belong to the ImGui context's font atlas and die with it, which is why
    // `shutdown` clears them.
    std::vector<ImFont*> fonts; ///< one per kFontSizes
    bool imguiHasMouse = false; ///< the mouse's press went to one of ImGui's windows
    // Paths already warned about, so that a missing image is logged once and not on every frame.
    std::unordered_set<std::string> missingTextures;
    RetainedUi retained;
};

namespace {

ImU32 rgba(Color c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
ImVec4 vec4(Color c) { return ImVec4(c.r, c.g, c.b, c.a); }

// Draws canvases into one ImGui draw list. Callers speak in screen pixels with y up; `at` turns
// those into ImGui units with y down, and lengths such as radii, thicknesses and type sizes are
// scaled by k_.y alone. It holds references to the overlay and the list, so it is made anew for
// each frame.
class ImGuiPainter final : public UiPainter {
public:
    // Divides by `screen`, so the caller must rule out a zero width or height first, as `draw`
    // does.
    ImGuiPainter(UiSystem::Overlay& overlay, ImDrawList& list, Vec2 screen, Vec2 display)
        : overlay_(overlay), list_(list), screen_(screen), k_(display.x / screen.x, display.y / screen.y) {}

    void fillRect(const ScreenRect& r, Color c, float rounding) override {
        if (r.width() <= 0 || r.height() <= 0 || c.a <= 0) return;
        list_.AddRectFilled(topLeft(r), bottomRight(r), rgba(c), rounding * k_.y);
    }
    void strokeRect(const ScreenRect& r, Color c, float rounding, float thickness) override {
        if (r.width() <= 0 || r.height() <= 0 || c.a <= 0) return;
        list_.AddRect(topLeft(r), bottomRight(r), rgba(c), rounding * k_.y, 0, thickness * k_.y);
    }
    // Without a texture the rectangle is filled with the tint, so the widget still shows. `insert`
    // reports true only for a path not yet in the set, which limits the warning to the first time.
    void image(const ScreenRect& r, const std::string& path, Color tint, float rounding) override {
        const uint32_t id = overlay_.textures ? overlay_.textures(path) : 0;
        if (id == 0) {
            if (overlay_.missingTextures.insert(path).second)
                Log::warning("UI: no texture for '" + path + "'; drawn as a plain colour");
            fillRect(r, tint, rounding);
            return;
        }
        if (r.width() <= 0 || r.height() <= 0) return;
        list_.AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)), topLeft(r),
                              bottomRight(r), ImVec2(0, 0), ImVec2(1, 1), rgba(tint), rounding * k_.y);
    }
    void turnedImage(const ScreenRect& r, const std::string& path, Color tint, float degrees) override {
        const uint32_t id = overlay_.textures ? overlay_.textures(path) : 0;
        // `image` deals with both cases: a missing texture gives an upright plain rectangle and
        // the warning, an empty rectangle draws nothing.
        if (id == 0 || r.width() <= 0 || r.height() <= 0) {
            image(r, path, tint, 0);
            return;
        }
        const Vec2 c = r.center(), h = r.size() * 0.5f;
        const float a = glm::radians(degrees), cs = std::cos(a), sn = std::sin(a);
        // Turns in y-up screen pixels before `at` flips the axis, so positive degrees go
        // counter-clockwise. For a 20 by 10 image at 90 degrees, the top-left corner (-10, 5) from
        // the centre lands at (-5, -10).
        auto corner = [&](float x, float y) { return at(c + Vec2(x * cs - y * sn, x * sn + y * cs)); };
        // Top-left, top-right, bottom-right, bottom-left, as the texture's rows run from the top.
        list_.AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)), corner(-h.x, h.y),
                           corner(h.x, h.y), corner(h.x, -h.y), corner(-h.x, -h.y), ImVec2(0, 0),
                           ImVec2(1, 0), ImVec2(1, 1), ImVec2(0, 1), rgba(tint));
    }
    void fillCircle(Vec2 centre, float radius, Color c) override {
        if (radius <= 0 || c.a <= 0) return;
        list_.AddCircleFilled(at(centre), radius * k_.y, rgba(c));
    }
    void fillTriangle(Vec2 a, Vec2 b, Vec2 c, Color color) override {
        ImVec2 p = at(a), q = at(b), r = at(c);
        // ImGui's anti-aliased fill wants clockwise points on its y-down screen.
        if ((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x) < 0) std::swap(q, r);
        list_.AddTriangleFilled(p, q, r, rgba(color));
    }
    // Splits the text at newlines, places the lines as one block by the anchor's row, then aligns
    // each line on its own by the anchor's column. Nothing wraps or shrinks: a line too wide for
    // the rectangle runs over its edge.
    void text(const ScreenRect& r, std::string_view s, float size, Color c, TextAnchor anchor) override {
        const float px = size * k_.y;
        if (s.empty() || px < 1 || c.a <= 0) return;
        ImFont* font = pick(px);
        std::vector<std::string_view> lines;
        // An empty line still takes its height: "a\n" gives "a" and an empty line. The loop ends
        // after the piece that has no newline behind it.
        for (size_t start = 0;;) {
            size_t nl = s.find('\n', start);
            lines.push_back(s.substr(start, nl == std::string_view::npos ? nl : nl - start));
            if (nl == std::string_view::npos) break;
            start = nl + 1;
        }
        const ImVec2 tl = topLeft(r), br = bottomRight(r);
        // The anchor's number counts three columns within each of three rows, from the top left. 5
        // gives column 2 and row 1: against the right edge, halfway down. Reordering the enum
        // would break this.
        const int column = int(anchor) % 3, row = int(anchor) / 3;
        const float block = px * float(lines.size());
        // Lines are exactly px apart. Two lines of 20 centred between 100 and 200 make a block of
        // 40 that starts at 130.
        float y = row == 0 ? tl.y : row == 1 ? (tl.y + br.y - block) * 0.5f : br.y - block;
        for (std::string_view line : lines) {
            const char* b = line.data();
            const char* e = b + line.size();
            const float w = font->CalcTextSizeA(px, FLT_MAX, 0, b, e).x;
            const float x = column == 0 ? tl.x : column == 1 ? (tl.x + br.x - w) * 0.5f : br.x - w;
            // Centring can give a fraction of a unit; rounding starts the line on a whole one,
            // which keeps the letters sharp.
            list_.AddText(font, px, ImVec2(std::round(x), std::round(y)), rgba(c), b, e);
            y += px;
        }
    }

    // Measures with the same font and size that `text` would use, then divides by k_.x to return
    // screen pixels.
    float textWidth(std::string_view line, float size) const override {
        const float px = size * k_.y;
        if (line.empty() || px < 1) return 0;
        return pick(px)->CalcTextSizeA(px, FLT_MAX, 0, line.data(), line.data() + line.size()).x / k_.x;
    }

    // Replaces the clip instead of nesting: the former one is popped first, so at most one
    // rectangle of this painter is on the list's stack. The last clip set needs a `clearClip` to
    // keep pushes and pops balanced.
    void setClip(const ScreenRect& r) override {
        clearClip();
        list_.PushClipRect(topLeft(r), bottomRight(r), true);
        clipped_ = true;
    }
    void clearClip() override {
        if (clipped_) list_.PopClipRect();
        clipped_ = false;
    }

private:
    // On a screen 600 high with k_ at 0.5, the point (100, 500) becomes (50, 50): 100 below the
    // top, halved.
    ImVec2 at(Vec2 p) const { return ImVec2(p.x * k_.x, (screen_.y - p.y) * k_.y); }
    ImVec2 topLeft(const ScreenRect& r) const { return at({r.min.x, r.max.y}); }
    ImVec2 bottomRight(const ScreenRect& r) const { return at({r.max.x, r.min.y}); }
    // Takes the first baked size that is large enough, so kFontSizes must ascend and `fonts` must
    // run parallel to it. 30 picks the 48 font; anything above 96 gets the largest, scaled up.
    // `fonts` must not be empty.
    ImFont* pick(float px) const {
        const auto& fonts = overlay_.fonts;
        for (size_t i = 0; i < fonts.size(); ++i)
            if (kFontSizes[i] >= px) return fonts[i];
        return fonts.back();
    }

    UiSystem::Overlay& overlay_;
    ImDrawList& list_;
    Vec2 screen_;
    Vec2 k_; ///< ImGui units per screen pixel
    bool clipped_ = false;
};

// Tests a file by opening it, since ImGui can assert when asked to load a font file that is not
// there.
bool readable(const char* path) { return std::ifstream(path, std::ios::binary).good(); }

// Needs a live ImGui context. Pushes one font for each entry of kFontSizes whatever happens, which
// `pick` depends on.
void loadFonts(UiSystem::Overlay& s) {
    ImGuiIO& io = ImGui::GetIO();
    s.fontFile.clear();
    for (const char* f : kFontFiles)
        if (readable(f)) {
            s.fontFile = f;
            break;
        }
    if (s.fontFile.empty())
        Log::warning("UI: no DejaVu or Liberation font installed (package fonts-dejavu-core); using ImGui's "
                     "built-in font");
    s.fonts.clear();
    for (float size : kFontSizes) {
        ImFontConfig config;
        config.OversampleH =
            size >= 48 ? 1 : 2; // big glyphs need no sub-pixel help, and keep the atlas small
        ImFont* font = nullptr;
        // A file that opens may still fail to load, so each size falls back to the built-in font
        // by itself.
        if (!s.fontFile.empty()) font = io.Fonts->AddFontFromFileTTF(s.fontFile.c_str(), size, &config);
        if (!font) {
            // Without this the built-in font would come at its own small size, and `pick` would
            // take it for one of this entry's height.
            config.SizePixels = size;
            font = io.Fonts->AddFontDefault(&config);
        }
        s.fonts.push_back(font);
    }
    for (size_t i = 0; i < s.fonts.size(); ++i)
        if (kFontSizes[i] == kDebugFontSize) io.FontDefault = s.fonts[i];
}

// ImGui's own windows (tuning panels) get the game's colours and finger-sized controls.
void applyTheme() {
    // Fills in the whole colour table first, so the entries not set below still have a dark value.
    ImGui::StyleColorsDark();
    ImGuiStyle& st = ImGui::GetStyle();
    // Rounded corners within a pixel of true: a grid of rounded buttons costs a software
    // rasterizer a sixth less a frame than at ImGui's 0.3, and looks the same.
    st.CircleTessellationMaxError = 1.0f;
    st.WindowRounding = 14;
    st.ChildRounding = 10;
    st.FrameRounding = 12;
    st.PopupRounding = 12;
    st.GrabRounding = 12;
    st.ScrollbarRounding = 12;
    st.TabRounding = 10;
    st.WindowPadding = ImVec2(16, 16);
    st.FramePadding = ImVec2(16, 12);
    st.ItemSpacing = ImVec2(14, 12);
    st.ItemInnerSpacing = ImVec2(10, 8);
    st.TouchExtraPadding = ImVec2(4, 4);
    st.GrabMinSize = 30;
    st.ScrollbarSize = 26;
    st.WindowBorderSize = 0;
    ImVec4* c = st.Colors;
    c[ImGuiCol_WindowBg] = vec4(theme::kPanel);
    c[ImGuiCol_PopupBg] = vec4(theme::kPanel);
    c[ImGuiCol_TitleBg] = c[ImGuiCol_TitleBgCollapsed] = vec4(theme::shade(theme::kPanel, 0.8f));
    c[ImGuiCol_TitleBgActive] = vec4(theme::kPanel);
    c[ImGuiCol_FrameBg] = vec4(theme::kTrack);
    c[ImGuiCol_FrameBgHovered] = vec4(theme::lighten(theme::kTrack, 0.12f));
    c[ImGuiCol_FrameBgActive] = vec4(theme::lighten(theme::kTrack, 0.2f));
    c[ImGuiCol_Button] = vec4(theme::kPrimary);
    c[ImGuiCol_ButtonHovered] = vec4(theme::lighten(theme::kPrimary, 0.12f));
    c[ImGuiCol_ButtonActive] = vec4(theme::shade(theme::kPrimary, 0.8f));
    c[ImGuiCol_SliderGrab] = vec4(theme::kAccent);
    c[ImGuiCol_SliderGrabActive] = vec4(theme::lighten(theme::kAccent, 0.2f));
    c[ImGuiCol_CheckMark] = vec4(theme::kAccent);
    c[ImGuiCol_Header] = vec4(theme::shade(theme::kAccent, 0.8f));
    c[ImGuiCol_HeaderHovered] = vec4(theme::kAccent);
    c[ImGuiCol_HeaderActive] = vec4(theme::lighten(theme::kAccent, 0.2f));
    c[ImGuiCol_Text] = vec4(theme::kText);
}

} // namespace

// ---- the engine's UI ----

UiSystem::UiSystem(Engine& engine, const Screen& screen, Input& input)
    : engine_(engine), screen_(screen), input_(input), overlay_(std::make_unique<Overlay>()),
      pointer_(*this) {}

// Returns at once when the window's shutdown hook has already run.
UiSystem::~UiSystem() { shutdown(); }

// A drop-down that was destroyed or disabled while open counts as closed here, without anyone
// resetting openList_. The cast relies on openList_ holding nothing but a Dropdown. The result is
// a plain pointer that keeps nothing alive, so use it at once.
Dropdown* UiSystem::openDropdown() const {
    auto c = openList_.lock();
    if (!c || !c->isActiveAndEnabled()) return nullptr;
    return static_cast<Dropdown*>(c.get());
}

// The open list is painted after every canvas, so it covers even those that lie above its own. It
// is left out when its drop-down has no view on this screen.
void UiSystem::paintAll(UiPainter& painter, Vec2 screen) {
    for (Canvas* c : drawOrder())
        c->paint(painter, screen);
    if (Dropdown* d = openDropdown())
        if (auto view = Canvas::viewOf(*d, screen)) d->paintList(painter, *view);
}

void UiSystem::setLook(const UiLook& look) {
    look_ = look;
    // Written as a negated comparison so that NaN is caught too: 0.8, NaN and infinity all become
    // 1. Text can be enlarged but not shrunk.
    if (!(look_.textScale >= 1) || !std::isfinite(look_.textScale)) look_.textScale = 1;
}

Vec2 UiSystem::screenSize() const {
    const Screen& screen = screen_;
    return Vec2(float(screen.width()), float(screen.height()));
}

// True means the UI keeps the event. Presses are only sorted here and act in `runHandlers`. Keys
// are not claimed; shortcuts ask the input for them later.
bool UiSystem::take(const InputEvent& e) {
    switch (e.kind) {
    case InputEvent::Kind::Pointer:
        return pointer_.take(UiPointer::kMouse,
                             e.action == PointerAction::Down ? UiPointer::Action::Down
                             : e.action == PointerAction::Up ? UiPointer::Action::Up
                                                             : UiPointer::Action::Move,
                             e.position);
    case InputEvent::Kind::Touch:
        switch (e.phase) {
        case TouchPhase::Began:
            return pointer_.take(e.fingerId, UiPointer::Action::Down, e.position);
        case TouchPhase::Moved:
            return pointer_.take(e.fingerId, UiPointer::Action::Move, e.position);
        case TouchPhase::Ended:
            return pointer_.take(e.fingerId, UiPointer::Action::Up, e.position);
        case TouchPhase::Canceled:
            return pointer_.take(e.fingerId, UiPointer::Action::Cancel, e.position);
        case TouchPhase::Stationary:
            return false;
        }
        return false;
    case InputEvent::Kind::Key:
        return false;
    case InputEvent::Kind::Wheel:
        // The scroll view under the mouse, or the one around the widget there, takes the turn.
        if (Widget* w = pointer_.hitTest(e.position))
            for (const SceneObject* o = &w->gameObject(); o; o = o->parent())
                if (auto* view = o->getComponent<ScrollView>(); view && view->isActiveAndEnabled()) {
                    // Unlike a press, a wheel turn acts at once. The walk goes upwards from the
                    // widget, so the innermost enabled scroll view wins. Where no widget would
                    // take a press, the turn is not the UI's.
                    view->wheel(e.wheel, screenSize());
                    return true;
                }
        return false;
    }
    return false;
}

// Finds the point where a press would reach the object, or says in `why` what prevents it. The
// checks run from the object's existence to what covers it, so `why` names the first obstacle; on
// success it is left untouched.
std::optional<Vec2> UiSystem::locate(std::string_view path, std::string& why) {
    SceneObject* obj = findObject(engine_, path);
    if (!obj) {
        why = "there is no such object";
        return std::nullopt;
    }
    if (!obj->activeInHierarchy()) {
        // Climbs to the nearest object that is itself switched off, so the message names the cause
        // and not a child that is hidden along with it.
        const SceneObject* off = obj;
        while (off->activeSelf() && off->parent())
            off = off->parent();
        why = off == obj ? "it is inactive" : "it is hidden (" + off->path() + " is inactive)";
        return std::nullopt;
    }
    Canvas* canvas = Canvas::of(*obj);
    if (!canvas) {
        why = "it is not on a canvas";
        return std::nullopt;
    }
    if (!canvas->isActiveAndEnabled()) {
        why = "its canvas " + canvas->gameObject().path() + " is disabled";
        return std::nullopt;
    }
    const Vec2 screen = screenSize();
    std::optional<ScreenRect> rect = canvas->rectOf(*obj, screen);
    if (!rect) {
        why = "it has no place on the screen";
        return std::nullopt;
    }
    // Only the centre is tried: an object covered there is refused even if its edges are free. The
    // hit is compared by game object, so whichever widget component of it answers will do.
    const Vec2 centre = rect->center();
    Widget* hit = pointer_.hitTest(centre);
    if (hit && &hit->gameObject() == obj) return centre;
    if (!hit) {
        why = "nothing there takes a press (a disabled widget, or none)";
    } else if (Dropdown* list = openDropdown(); list == hit) {
        why = "the open list of " + list->gameObject().path() + " covers it";
    } else {
        why = "it is covered by " + hit->gameObject().path();
    }
    return std::nullopt;
}

// Presses go first, so a shortcut that a button's handler adds or removes already counts when the
// keys are looked at below.
void UiSystem::runHandlers() {
    pointer_.dispatch();
    // A shortcut may add or remove shortcuts; those wait for the next frame.
    std::vector<Shortcut> now;
    for (const Shortcut& s : shortcuts_)
        if (input_.getKeyDown(s.key)) now.push_back(s);
    // Runs copies, so an action may change shortcuts_ without upsetting this loop or destroying
    // the function being run. The id is looked up again each time: if two shortcuts share a key
    // and the first removes the second, the second does not run.
    for (const Shortcut& s : now)
        if (std::any_of(shortcuts_.begin(), shortcuts_.end(),
                        [&](const Shortcut& o) { return o.id == s.id; }))
            s.action();
}

// Each shortcut gets a new id, so removing an old id does not hit a later one. Several may share a
// key; they run in the order they were added.
int UiSystem::addShortcut(Key key, std::function<void()> action) {
    shortcuts_.push_back({++nextShortcut_, key, std::move(action)});
    return nextShortcut_;
}

void UiSystem::removeShortcut(int id) {
    std::erase_if(shortcuts_, [&](const Shortcut& s) { return s.id == id; });
}

// Adding a canvas twice keeps one entry, so it is not painted twice. The pointer is not owned: a
// canvas has to be removed before it dies.
void UiSystem::addCanvas(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
        canvases_.push_back(&canvas);
}

void UiSystem::removeCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

// Rebuilds and returns one shared list, so a second call while someone walks the result would
// change it under them. A canvas is skipped when Canvas::of names another for its object.
const std::vector<Canvas*>& UiSystem::drawOrder() {
    drawOrder_.clear();
    for (Canvas* c : canvases_)
        if (!c->destroyed() && c->isActiveAndEnabled() && Canvas::of(c->gameObject()) == c)
            drawOrder_.push_back(c);
    std::sort(drawOrder_.begin(), drawOrder_.end(), [](Canvas* a, Canvas* b) { return a->drawsBefore(*b); });
    return drawOrder_;
}

// ---- the window ----

bool UiSystem::init(SDL_Window* window, void* glContext) {
    // A repeated call succeeds without doing anything. Each failure below undoes the steps already
    // taken, last one first, so `init` can be tried again.
    Overlay& s = *overlay_;
    if (s.initialized) return true;
    if (!window || !glContext) {
        Log::error("UI: no window or GL context to draw into");
        return false;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // nothing of ImGui's own is saved between runs
    io.LogFilename = nullptr;
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext)) {
        Log::error("UI: ImGui's SDL2 backend refused the window");
        ImGui::DestroyContext();
        return false;
    }
    if (!ImGui_ImplOpenGL3_Init(kGlslVersion)) {
        Log::error("UI: ImGui's OpenGL 3 backend found no usable OpenGL 3.3");
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return false;
    }
    s.window = window;
    // Both work on the context created above, and the fonts have to be in the atlas before the
    // first frame uses it.
    applyTheme();
    loadFonts(s);
    // Set last, so drawing and event handling stay idle until everything is ready.
    s.initialized = true;
    return true;
}

bool UiSystem::processEvent(const SDL_Event& e) {
    // ImGui hears of every event, even those passed on; true means that it keeps the event for
    // itself.
    Overlay& s = *overlay_;
    if (!s.initialized) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID) return false; // the window reads the touch itself
        if (e.button.button != SDL_BUTTON_LEFT) return io.WantCaptureMouse;
        // Decided once, at the press, and remembered for the moves and the release:
        // WantCaptureMouse can change while the mouse is dragged, which would split one press
        // between ImGui and the canvases.
        s.imguiHasMouse = io.WantCaptureMouse; // over an ImGui window, which lies above the canvases
        return s.imguiHasMouse;
    case SDL_MOUSEMOTION:
        return e.motion.which != SDL_TOUCH_MOUSEID && s.imguiHasMouse;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
        // The release goes where the press went, or a widget's press would never end.
        if (!s.imguiHasMouse) return false;
        s.imguiHasMouse = false;
        return true;
    case SDL_MOUSEWHEEL:
        return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        return io.WantCaptureKeyboard;
    case SDL_WINDOWEVENT:
        // A press whose release happens in another window would stay held for ever.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            pointer_.reset();
            s.imguiHasMouse = false;
        }
        return false;
    default:
        return false;
    }
}

void UiSystem::draw() {
    // The two backends start their frames before ImGui starts its own. The frame is opened and
    // rendered even when no canvas can be painted, because ImGui needs each NewFrame to be ended.
    Overlay& s = *overlay_;
    if (!s.initialized) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImGuiIO& io = ImGui::GetIO();
    const Vec2 screen = screenSize();
    // A minimised window can have no size, and the painter divides by the screen's. DisplaySize
    // may differ from the screen's pixels on dense displays; the painter's k_ makes up for that.
    if (screen.x > 0 && screen.y > 0 && io.DisplaySize.x > 0 && io.DisplaySize.y > 0) {
        // Canvases go under every ImGui window, which stay free for tuning panels.
        ImGuiPainter painter(s, *ImGui::GetBackgroundDrawList(), screen,
                             Vec2(io.DisplaySize.x, io.DisplaySize.y));
        paintAll(painter, screen);
    }
    ImGui::Render();
    s.retained.draw(*ImGui::GetDrawData());
}

// The hooks capture `this`, so the UiSystem must outlive them. The result of `init` is dropped;
// after a failure the other hooks find nothing initialized and do nothing.
WindowHooks UiSystem::windowHooks() {
    WindowHooks hooks;
    hooks.init = [this](SDL_Window* w, void* context) { init(w, context); };
    hooks.onEvent = [this](const SDL_Event& e) { return processEvent(e); };
    hooks.draw = [this] { draw(); };
    hooks.shutdown = [this] { shutdown(); };
    return hooks;
}

void UiSystem::shutdown() {
    // Goes backwards through `init`: the renderer's objects first, then the SDL backend, then the
    // context they depend on. The GL context must still be current, as the renderer backend
    // deletes its GL objects here.
    Overlay& s = *overlay_;
    if (!s.initialized) return;
    pointer_.reset();
    s.retained.release();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    s.initialized = false;
    s.window = nullptr;
    s.fonts.clear();
    s.imguiHasMouse = false;
    s.missingTextures.clear();
}

bool UiSystem::initialized() const { return overlay_->initialized; }

void UiSystem::setTextureProvider(std::function<uint32_t(const std::string&)> provider) {
    overlay_->textures = std::move(provider);
    // A new provider may know other paths, so those it lacks are warned about afresh.
    overlay_->missingTextures.clear();
}

// Empty before the first `init`, and when ImGui's built-in font is used.
const std::string& UiSystem::fontFile() const { return overlay_->fontFile; }

void UiSystem::setRetained(bool on) { overlay_->retained.setEnabled(on); }

bool UiSystem::retained() const { return overlay_->retained.enabled(); }

UiSystem::RetainedCounts UiSystem::retainedCounts() const {
    const RetainedUi::Counts& c = overlay_->retained.counts();
    // Filled by position, so the order has to follow RetainedCounts.
    return {c.reused, c.redrawn, c.direct};
}

} // namespace topbin

#include "engine/ui/RetainedUi.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>

namespace topbin {
namespace {

template <class T> void put(std::vector<unsigned char>& out, const T& value) {
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

void putBytes(std::vector<unsigned char>& out, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    out.insert(out.end(), p, p + size);
}

/// Where the lists draw: each triangle's box, within its command's clip rectangle, in cells of
/// 16 pixels; triangles whose corners are all clear draw nothing.
std::vector<ScreenCells::Rect> drawnCells(const ImDrawData& data, int width, int height) {
    ScreenCells cells(width, height, 16);
    const ImVec2 origin = data.DisplayPos, scale = data.FramebufferScale;
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) {
                // What a callback draws is unknown: all of its clip rectangle.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState)
                    cells.mark((cmd.ClipRect.x - origin.x) * scale.x, (cmd.ClipRect.y - origin.y) * scale.y,
                               (cmd.ClipRect.z - origin.x) * scale.x, (cmd.ClipRect.w - origin.y) * scale.y);
                continue;
            }
            for (unsigned t = 0; t + 2 < cmd.ElemCount; t += 3) {
                float x0 = cmd.ClipRect.z, y0 = cmd.ClipRect.w, x1 = cmd.ClipRect.x, y1 = cmd.ClipRect.y;
                bool seen = false;
                for (unsigned k = 0; k < 3; ++k) {
                    const ImDrawVert& v =
                        list.VtxBuffer[int(cmd.VtxOffset + list.IdxBuffer[int(cmd.IdxOffset + t + k)])];
                    seen |= (v.col & IM_COL32_A_MASK) != 0;
                    x0 = std::min(x0, v.pos.x), y0 = std::min(y0, v.pos.y);
                    x1 = std::max(x1, v.pos.x), y1 = std::max(y1, v.pos.y);
                }
                if (!seen) continue;
                x0 = std::max(x0, cmd.ClipRect.x), y0 = std::max(y0, cmd.ClipRect.y);
                x1 = std::min(x1, cmd.ClipRect.z), y1 = std::min(y1, cmd.ClipRect.w);
                cells.mark((x0 - origin.x) * scale.x, (y0 - origin.y) * scale.y, (x1 - origin.x) * scale.x,
                           (y1 - origin.y) * scale.y);
            }
        }
    }
    return cells.rectangles();
}

} // namespace

bool RetainedUi::sameAsLast(const ImDrawData& data) {
    current_.clear();
    bool opaqueCallback = false; // what a callback draws cannot be compared
    put(current_, data.DisplayPos);
    put(current_, data.DisplaySize);
    put(current_, data.FramebufferScale);
    put(current_, data.CmdListsCount);
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        put(current_, list.CmdBuffer.Size);
        put(current_, list.VtxBuffer.Size);
        put(current_, list.IdxBuffer.Size);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            // Field by field: the struct's padding holds whatever was there.
            put(current_, cmd.ClipRect);
            put(current_, cmd.TextureId);
            put(current_, cmd.VtxOffset);
            put(current_, cmd.IdxOffset);
            put(current_, cmd.ElemCount);
            put(current_, cmd.UserCallback);
            if (cmd.UserCallback && cmd.UserCallback != ImDrawCallback_ResetRenderState)
                opaqueCallback = true;
        }
        putBytes(current_, list.VtxBuffer.Data, size_t(list.VtxBuffer.Size) * sizeof(ImDrawVert));
        putBytes(current_, list.IdxBuffer.Data, size_t(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
    }
    const bool same = !opaqueCallback && current_.size() == last_.size() &&
                      std::memcmp(current_.data(), last_.data(), current_.size()) == 0;
    last_.swap(current_);
    if (opaqueCallback) last_.clear();
    return same;
}

void RetainedUi::draw(ImDrawData& data) {
    const int width = int(data.DisplaySize.x * data.FramebufferScale.x);
    const int height = int(data.DisplaySize.y * data.FramebufferScale.y);
    if (width <= 0 || height <= 0) return;
    if (data.TotalVtxCount == 0) { // no UI: nothing to blend over the scene, not even a clear picture
        kept_ = changedLast_ = false;
        last_.clear();
        return;
    }
    if (!enabled_) {
        ImGui_ImplOpenGL3_RenderDrawData(&data);
        ++counts_.direct;
        return;
    }
    const bool changed = !sameAsLast(data);
    const bool animating = changed && changedLast_;
    changedLast_ = changed;
    if (!changed && kept_ && target_.width() == width && target_.height() == height) {
        target_.composite();
        ++counts_.reused;
        return;
    }
    // Lists that change every frame would only add the offscreen pass to each frame.
    if (animating || !target_.begin(width, height)) {
        kept_ = false;
        ImGui_ImplOpenGL3_RenderDrawData(&data);
        ++counts_.direct;
        return;
    }
    // ImGui blends colour by its alpha and alpha by "one, one minus source alpha", so a picture
    // drawn over transparent black comes out premultiplied, ready to lay over the scene.
    ImGui_ImplOpenGL3_RenderDrawData(&data);
    target_.end();
    target_.setCovered(drawnCells(data, width, height));
    target_.composite();
    kept_ = true;
    ++counts_.redrawn;
}

void RetainedUi::setEnabled(bool on) {
    enabled_ = on;
    if (!on) {
        kept_ = false;
        changedLast_ = false;
        last_.clear();
    }
}

void RetainedUi::release() {
    target_.release();
    kept_ = false;
    changedLast_ = false;
    last_.clear();
}

} // namespace topbin

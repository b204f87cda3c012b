#pragma once
// A drop-down: a field showing the chosen option; a tap opens the list of options over
// everything else, and a tap on one chooses it (onValueChanged gets its index). A tap anywhere
// else closes the list and does nothing more. One list is open at a time.

#include "engine/ui/Theme.h"
#include "engine/ui/UiBinding.h"
#include "engine/ui/Widget.h"

#include <string>
#include <vector>

namespace topbin {

class Dropdown : public Selectable {
public:
    static void describe(Fields& f);
    void onDisable() override;

    std::vector<std::string> options;
    float fontSize = theme::kFontSize; ///< reference pixels
    Color color = theme::kField;
    Color textColor = theme::kDarkText;
    UiBinding onValueChanged{UiValue::Int}; ///< passes the chosen index

    /// The chosen index, within the options (0 when there are none).
    int value() const;
    /// Chooses an index, kept within the options; onValueChanged runs when it changes.
    void setValue(int index);
    void setValueWithoutNotify(int index) { value_ = index; }
    /// The chosen option's text, or "" when there are no options.
    std::string captionText() const;

    /// Opens the list (closing any other); nothing when not interactable or without options.
    void open();
    void close();
    bool isOpen() const;
    /// Chooses an option of the open list and closes it.
    void choose(int index);
    /// The drop-down whose list is open, if it still shows.

    /// Where the open list lies: one row per option, as high as the field, below it or above it
    /// when there is more room there.
    ScreenRect listRect(const WidgetView& view) const;
    ScreenRect rowRect(const WidgetView& view, int index) const;
    /// The option row at a position, or -1.
    int rowAt(const WidgetView& view, Vec2 position) const;
    void paintList(UiPainter& painter, const WidgetView& view) const;

    void paint(UiPainter& painter, const WidgetView& view) const override;
    void pointerUp(const WidgetView& view, Vec2 position, bool inside) override;

private:
    friend class UiPointer;
    int value_ = 0;
    int pressedRow_ = -1; ///< the row held down in the open list
};

} // namespace topbin

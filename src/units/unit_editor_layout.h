#pragma once
// The unit editor's geometry in twips (the designed places), its arrow-key moves between boxes,
// and which labels take the unit list's column captions.
#include <QString>

#include <Qt>

#include <array>

namespace rz {

struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int bottom() const { return top + height; }
    bool operator==(const TwipRect &) const = default;
};

inline constexpr int kEditorDesignedWidth = 8580;                           // the window, twips
inline constexpr int kNumberRowHeight = 375;                                // Frame3
inline constexpr int kUnitFrameHeight = 2055;                               // Frame2 单位信息
inline constexpr int kContactFrameHeight = 3615;                            // Frame1 联系地址
inline constexpr int kButtonRowHeight = 375;                                // Frame4
inline constexpr int kFrameWidth = 8295;                                    // Frames 1 to 5
inline constexpr TwipRect kSettingsStripPlace{120, 8400, kFrameWidth, 735}; // Frame5, never moved

// The places the resize rule gives, for a window width and the screen's twips per pixel.
struct UnitEditorLayout {
    TwipRect banner;       // Stxt1, and Picture1 in its place
    TwipRect numberRow;    // Frame3
    TwipRect unitFrame;    // Frame2
    TwipRect contactFrame; // Frame1
    TwipRect buttonRow;    // Frame4
    // The window height the settings strip asks for (title bar and borders included).
    int windowHeight = 0;
};
UnitEditorLayout LayOutUnitEditor(int windowWidth, int twipsPerPixel, bool settingsShown);

// The box that takes the focus when an arrow key is released in `box` (object names such as
// "txtDWMC"); "" where the key moves nothing.
QString ArrowKeyTarget(const QString &box, Qt::Key key);

// Labels captioned from the unit list's column captions: label object name and caption entry.
struct CaptionedLabel {
    const char *label;
    int captionEntry;
};
inline constexpr std::array<CaptionedLabel, 14> kCaptionedLabels = {{
    {"Label4", 4},
    {"Label5", 5},
    {"Label1", 6},
    {"Label7", 7},
    {"Label6", 8},
    {"Label12", 9},
    {"Label20", 10},
    {"Label21", 11},
    {"Label13", 12},
    {"Label8", 13},
    {"Label3_1", 16},
    {"Label3_2", 17},
    {"Label14", 18},
    {"Label11", 19},
}};

} // namespace rz

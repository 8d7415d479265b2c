pragma Singleton
import QtQuick
import Tamro.ViewModels

// The app's theme, dark or light as the appearance setting says: every
// colour and metric views use comes from here.
QtObject {
    readonly property bool dark: ThemeMode.dark
    readonly property color background: dark ? "#0f0f12" : "#f5f5f7"
    readonly property color surface: dark ? "#18181c" : "#ffffff"
    readonly property color surfaceRaised: dark ? "#222228" : "#e9e9ee"
    readonly property color separator: dark ? "#2c2c33" : "#d4d4da"
    readonly property color textPrimary: dark ? "#f2f2f5" : "#1c1c1f"
    readonly property color textSecondary: dark ? "#a0a0aa" : "#6b6b73"
    // The brand accent.
    readonly property color accent: "#ff0056"

    readonly property int spacing: 8
    readonly property int radius: 8
    readonly property int bodySize: 13
    readonly property int captionSize: 11

    readonly property int settingsWindowSize: 520

    // Gives a window's or a popup's controls the theme's colours; WindowLook
    // (C++) applies it to every window the app shows.
    function applyPalette(palette: var): void {
        palette.window = background;
        palette.windowText = textPrimary;
        palette.base = surfaceRaised;
        palette.alternateBase = surface;
        palette.text = textPrimary;
        palette.button = surfaceRaised;
        palette.buttonText = textPrimary;
        palette.brightText = textPrimary;
        palette.highlight = accent;
        palette.highlightedText = textPrimary;
        palette.placeholderText = textSecondary;
        palette.toolTipBase = surfaceRaised;
        palette.toolTipText = textPrimary;
        palette.mid = separator;
        palette.midlight = surfaceRaised;
        palette.light = surfaceRaised;
        palette.dark = background;
        palette.shadow = "#000000";
    }
    // The main window.
    readonly property int sidebarWidth: 240
    readonly property int videoSidebarWidth: 220
    readonly property int toolbarHeight: 40
    readonly property int toolbarGlyphSize: 14
    readonly property int toolbarSymbolSize: 20
    readonly property int toolTipDelay: 600
    readonly property int logoSize: 60
    readonly property int spinnerSize: 20
    readonly property int rightPanelWidth: 280
    readonly property int queueSidePanelWidth: 400
    readonly property int rightPanelTrailing: 16
    readonly property int rightPanelTop: 12
    readonly property int rightPanelBottom: 76
    readonly property int commandBarTop: 72
    readonly property int toastTop: 60
    readonly property int overlayDuration: 150
    readonly property int panelDuration: 250
    readonly property int pickerWidth: 190
    readonly property int numberFieldWidth: 48
    // The sign-in sheet: a fixed frame, and its glyphs.
    readonly property int loginSheetWidth: 500
    readonly property int loginSheetHeight: 650
    readonly property string glyphCloseCircle: "\u2297"
    readonly property string glyphWarningTriangle: "\u26A0"
    readonly property color warning: "#ff9f0a"

    // Shared widgets.
    // The legacy look's ultra-thin material: over an opaque base of the
    // window colour, a blur of what lies behind under a veil of that colour,
    // and a hairline edge; a tint lies over it at 0.55. Where nothing can be
    // blurred the base shows alone: the material is never see-through, so
    // the page's text cannot show through a panel.
    readonly property color material: background
    readonly property color materialVeil: Qt.rgba(background.r, background.g, background.b, 0.6)
    // The blur works on a copy at a quarter of the surface's size; its
    // radius is in that copy's pixels.
    readonly property real materialBlurRadius: 24
    readonly property int materialBlurScale: 4
    // A switch's track when off, and its edge: light enough on the dark
    // palette's cards for the knob and the track to read.
    readonly property color switchTrackOff: dark ? "#4a4a53" : "#c9c9cf"
    readonly property color switchTrackBorder: dark ? Qt.rgba(1, 1, 1, 0.18) : Qt.rgba(0, 0, 0, 0.12)
    readonly property color hairline: dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.12)
    // One whole pixel: the software scene graph fills a border as whole
    // pixels and drops one thinner than a pixel where it falls between two
    // (a glass lost its bottom edge). Every edge thinner than a pixel is
    // a hairline of this width.
    readonly property real hairlineWidth: 1
    readonly property real glassTintOpacity: 0.55
    // The faintest label-coloured fill, and the secondary one.
    readonly property color quaternaryFill: Qt.rgba(textPrimary.r, textPrimary.g, textPrimary.b, 0.08)
    readonly property color secondaryFill: Qt.rgba(textPrimary.r, textPrimary.g, textPrimary.b, 0.55)
    readonly property color errorRed: "#ff453a"
    readonly property color successGreen: "#30d158"
    readonly property color infoBlue: "#0a84ff"
    readonly property color nowPlayingRed: "#ff3b30"
    readonly property int calloutSize: 12
    readonly property int titleSize: 17
    readonly property int largeSymbolSize: 44
    readonly property int shelfContentInset: 24
    readonly property int shelfItemSpacing: 16
    readonly property int shelfSectionSpacing: 12
    readonly property int pagingButtonSize: 38
    readonly property int toastRadius: 10
    readonly property int toastMinWidth: 250
    readonly property int toastMaxWidth: 400
    readonly property int pullIndicatorSize: 28
    readonly property color shadow: Qt.rgba(0, 0, 0, 0.15)
    // What a modal dialog or sheet lays over its window.
    readonly property color dim: dark ? Qt.rgba(0, 0, 0, 0.5) : Qt.rgba(0, 0, 0, 0.3)

    // The account switcher.
    readonly property color textTertiary: Qt.rgba(textPrimary.r, textPrimary.g, textPrimary.b, 0.4)
    readonly property color signOutRed: "#ff3b30"
    readonly property int subheadlineSize: 12
    readonly property int caption2Size: 10
    readonly property int accountSwitcherMinWidth: 288
    readonly property int accountListMaxHeight: 300
    readonly property int avatarSize: 40
    readonly property int accountRowRadius: 10
    readonly property int accountSwitcherRadius: 14
    readonly property int hoverDuration: 140

    // The What's New sheet: its size and its opacities (dark, then light).
    readonly property int whatsNewWidth: 640
    readonly property int whatsNewMaxHeight: 620
    readonly property real whatsNewGradientAccent: dark ? 0.16 : 0.08
    readonly property real whatsNewBadgeAccent: dark ? 0.18 : 0.1
    readonly property real whatsNewCardFill: dark ? 0.88 : 0.96
    readonly property real whatsNewCardBorder: dark ? 0.08 : 0.28
    readonly property real whatsNewRowFill: dark ? 0.72 : 0.82
    readonly property real whatsNewRowBorder: dark ? 0.05 : 0.18
    readonly property int headlineSize: 13
    readonly property int title2Size: 20

    // The watch page: its paddings, the related column, the surface and the
    // cards and rows of its sections.
    readonly property int watchPageInset: 16
    readonly property int watchPageTop: 20
    readonly property int watchColumnGap: 24
    readonly property int watchRelatedWidth: 360
    readonly property int watchSurfaceRadius: 12
    readonly property int watchSurfaceSymbolSize: 56
    readonly property int watchFloatingSymbolSize: 40
    readonly property int watchChannelAvatarSize: 36
    readonly property int watchChapterCardWidth: 176
    readonly property int watchChapterThumbWidth: 160
    readonly property int watchChapterThumbHeight: 90
    readonly property int watchRelatedThumbWidth: 140
    readonly property int watchRelatedThumbHeight: 79
    readonly property int watchCommentAvatarSize: 28
    readonly property int watchReplyIndent: 38
    readonly property int watchComposerHeight: 30
    readonly property int watchControlsStrip: 60
}

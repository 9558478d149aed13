pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes

// The sound-wave picture at the right end of the About banner: three
// translucent hills and twenty rounded bars, drawn in a 411 × 135 view box
// stretched to the box. The bars stand at their resting heights; while the
// live levels run they follow the latest levels instead.
Item {
    id: wave

    property bool live: false
    property var levels: []

    readonly property real kx: width / 411
    readonly property real ky: height / 135
    readonly property var rest_heights: [7, 12, 17, 25, 19, 33, 46, 54, 40, 30,
                                         22, 30, 18, 13, 25, 33, 23, 15, 10, 6]

    // Bar i reads the level spread evenly over the list; a level that cannot
    // be read counts as silence.
    function bar_value(i: int): real {
        const n = level_rows.count
        // Read again as rows are made or dropped; a row not made yet is silence.
        level_rows.revision
        if (!wave.live || !(n > 0))
            return rest_heights[i]
        // Never negative, so Math.round rounds halves away from zero here.
        const row = level_rows.itemAt(Math.round((n - 1) * i / 19)) as AboutLevelRow
        const level = Number(row ? row.modelData : NaN)
        if (!isFinite(level))
            return 4
        return 4 + 50 * Math.min(Math.max(level, 0), 1)
    }

    // The levels arrive as a list model whose rows change in place: one
    // item per row follows its row, so the bars that read it move with it.
    Repeater {
        id: level_rows
        property int revision: 0
        model: wave.live && wave.levels ? wave.levels : []
        delegate: AboutLevelRow {}
        onItemAdded: revision++
        onItemRemoved: revision++
    }

    Shape {
        width: 411
        height: 135
        transform: Scale { xScale: wave.kx; yScale: wave.ky }

        ShapePath {
            fillColor: "#969DE7F0"
            strokeWidth: -1
            startX: 0; startY: 135
            PathCubic { control1X: 72; control1Y: 135; control2X: 102; control2Y: 30; x: 163; y: 30 }
            PathCubic { control1X: 213; control1Y: 30; control2X: 245; control2Y: 74; x: 295; y: 74 }
            PathCubic { control1X: 338; control1Y: 74; control2X: 379; control2Y: 22; x: 411; y: 22 }
            PathLine { x: 411; y: 121 }
            PathQuad { controlX: 411; controlY: 135; x: 397; y: 135 }
            PathLine { x: 0; y: 135 }
        }
        ShapePath {
            fillColor: "#94EDB8EF"
            strokeWidth: -1
            startX: 31; startY: 135
            PathCubic { control1X: 101; control1Y: 135; control2X: 130; control2Y: 93; x: 195; y: 93 }
            PathCubic { control1X: 248; control1Y: 93; control2X: 276; control2Y: 10; x: 324; y: 10 }
            PathCubic { control1X: 362; control1Y: 10; control2X: 381; control2Y: 30; x: 411; y: 30 }
            PathLine { x: 411; y: 121 }
            PathQuad { controlX: 411; controlY: 135; x: 397; y: 135 }
            PathLine { x: 31; y: 135 }
        }
        ShapePath {
            fillColor: "#A8B8B6F4"
            strokeWidth: -1
            startX: 0; startY: 135
            PathCubic { control1X: 78; control1Y: 135; control2X: 127; control2Y: 57; x: 193; y: 57 }
            PathCubic { control1X: 250; control1Y: 57; control2X: 273; control2Y: 111; x: 320; y: 111 }
            PathCubic { control1X: 362; control1Y: 111; control2X: 382; control2Y: 74; x: 411; y: 74 }
            PathLine { x: 411; y: 121 }
            PathQuad { controlX: 411; controlY: 135; x: 397; y: 135 }
            PathLine { x: 0; y: 135 }
        }
    }

    Repeater {
        objectName: "waveform_bars"
        model: 20
        delegate: Rectangle {
            required property int index
            objectName: "waveform_bar_" + index
            x: (226 + 8 * index) * wave.kx
            width: 4 * wave.kx
            radius: 2 * wave.kx
            height: wave.bar_value(index) * wave.ky
            y: 70 * wave.ky - height / 2
            color: "#D9FFFFFF"
        }
    }
}

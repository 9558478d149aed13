import QtQuick
import QtTest
import Melvo

// The column of the settings frame that holds the section on show: the
// section's page stands at its top at the page's own preferred height, and
// the frame grows with it so nothing is cut off.
TestCase {
    id: test_case
    name: "SettingsSectionColumn"
    when: windowShown

    SettingsPageWindows { id: windows }

    Component {
        id: shell_component
        SettingsShell {
            width: 1250
            height: 1000
        }
    }

    Window {
        id: stage
        width: 1400
        height: 1000
        visible: true
    }

    function cleanupTestCase() {
        windows.drop()
    }

    function init() {
        windows.drop()
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
    }

    function page_of(shell) {
        const column = findChild(shell, "settings_section_column")
        for (let i = 0; i < column.children.length; ++i) {
            const kid = column.children[i]
            if (kid.objectName && kid.objectName.startsWith("settings_page_"))
                return kid
        }
        return null
    }

    function test_page_gets_its_preferred_height_data() {
        const rows = []
        for (const section of ["General", "Reproducción", "Temas", "Avanzado", "Acerca de", "Biblioteca",
                               "Apariencia", "Notificaciones", "Atajos"]) {
            for (const size of [{ width: 1250, percent: 100 }, { width: 700, percent: 150 },
                                { width: 640, percent: 80 }])
                rows.push({ tag: section + " " + size.width + " px at " + size.percent + " %", section: section,
                            width: size.width, percent: size.percent })
        }
        return rows
    }
    function test_page_gets_its_preferred_height(data) {
        Theme.interface_scale_percent = data.percent
        const window_state = windows.make({})
        const shell = createTemporaryObject(shell_component, stage.contentItem,
                                            { main_window: window_state, current_section: data.section,
                                              width: data.width })
        verify(shell !== null)
        const page = page_of(shell)
        verify(page !== null, "no page for " + data.section)
        const column = findChild(shell, "settings_section_column")
        const frame = findChild(shell, "settings_section_frame")
        compare(page.y, 0)
        verify(page.implicitHeight > 0, "the page asks for no height")
        compare(page.height, page.implicitHeight)
        compare(column.implicitHeight, page.height)
        // Nothing of the page is cut off by the frame.
        verify(frame.height >= column.y + page.height, frame.height + " < " + (column.y + page.height))
    }

    // A larger interface size, chosen while the section is on show, makes
    // the page taller: the column and the frame follow at once.
    function test_frame_follows_a_page_that_grows() {
        const window_state = windows.make({})
        const shell = createTemporaryObject(shell_component, stage.contentItem,
                                            { main_window: window_state, current_section: "Atajos" })
        const page = page_of(shell)
        const column = findChild(shell, "settings_section_column")
        const frame = findChild(shell, "settings_section_frame")
        const before = page.height
        Theme.interface_scale_percent = 150
        // The positioners lay out again on the next frame.
        tryVerify(() => page.height > before && column.implicitHeight === page.height
                  && frame.height >= column.y + page.height, 5000, "the frame did not follow the page")
        compare(page.height, page.implicitHeight)
    }
}

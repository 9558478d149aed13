import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import QtTest
import Melvo

// The first popup of a window makes the window's popup layer; an area the
// pointer rests on while that happens still keeps its tooltip from
// covering a menu. Each case has a window of its own, where no popup was
// made before.
TestCase {
    id: test_case
    name: "TooltipFirstPopup"
    when: windowShown

    Component {
        id: window_component
        Window {
            property alias trigger: trigger_area
            property alias host: host_item
            width: 400
            height: 300
            visible: true
            Rectangle {
                id: host_item
                x: 50
                y: 50
                width: 100
                height: 40
                TooltipTriggerArea {
                    id: trigger_area
                    anchors.fill: parent
                    text: "Reproducir"
                }
            }
        }
    }

    Component {
        id: menu_component
        // Away from the pointer, as a menu opened below its button is:
        // a popup under the pointer would take the hover from the area.
        Popup {
            x: 200
            y: 150
            width: 120
            height: 80
        }
    }

    function fresh_window() {
        const window = createTemporaryObject(window_component, test_case)
        verify(window !== null)
        waitForRendering(window.contentItem)
        mouseMove(window.contentItem, 390, 290)
        mouseMove(window.host, 20, 20)
        // The visit starts once a hover has reached the area again.
        tryCompare(window.trigger, "has_hover", true)
        return window
    }

    function test_a_menu_opened_while_waiting_keeps_the_tooltip_away() {
        const window = fresh_window()
        const menu = createTemporaryObject(menu_component, window.contentItem)
        menu.open()
        tryCompare(window.trigger, "under_popup", true)
        wait(window.trigger.delay + 300)
        compare(window.trigger.popup_item, null)
    }

    function test_a_menu_opened_over_the_first_tooltip_closes_it() {
        const window = fresh_window()
        tryVerify(() => window.trigger.popup_item !== null, 1500)
        const menu = createTemporaryObject(menu_component, window.contentItem)
        menu.open()
        tryCompare(window.trigger, "popup_item", null)
        compare(window.trigger.under_popup, true)
        menu.close()
        tryCompare(menu, "visible", false)
        tryVerify(() => window.trigger.popup_item !== null, 1500)
    }
}

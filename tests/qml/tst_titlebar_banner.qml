import QtQuick
import QtQuick.Window
import QtTest
import Melvo

TestCase {
    id: test_case
    name: "UpdateBanner"
    when: windowShown
    visible: true
    width: 400
    height: 400

    Component {
        id: banner_component
        UpdateBanner {
            width: Theme.px(196)
            height: UpdateState.banner_height
        }
    }

    // A test case draws nothing itself, so the banner gets a window of its
    // own, where the pointer can hover it.
    Window {
        id: stage
        width: 400
        height: 400
        visible: true
    }

    SignalSpy {
        id: actions
        target: UpdateState
        signalName: "update_action"
    }

    function init() {
        UpdateState.banner_state = UpdateStage.Idle
        UpdateState.message = ""
        UpdateState.progress = 0
        UpdateState.offered_version = ""
        actions.clear()
    }

    function cleanup() {
        test_language.set_english(false)
        Theme.interface_scale_percent = 100
        Theme.classic_look = false
        Theme.dark_mode = false
        Theme.custom_palette = false
        init()
    }

    function make() {
        const banner = createTemporaryObject(banner_component, stage.contentItem)
        verify(banner !== null)
        return banner
    }

    function part(banner, name) {
        const found = findChild(banner, name)
        verify(found !== null, name)
        return found
    }

    // A conditional part, or null while it is absent (a dropped part goes
    // at the next turn of the event loop).
    function button(banner, name) {
        wait(0)
        return findChild(banner, name)
    }

    function test_parts_per_state_data() {
        return [
            { tag: "offer", state: UpdateStage.Offer, title: "Nueva actualización",
              body: "Una nueva versión de Melvo está disponible.", progress: false,
              primary: "Actualizar", primary_action: UpdateAction.Download, secondary: "Ver novedades", secondary_action: UpdateAction.Notes },
            { tag: "download", state: UpdateStage.Download, title: "Descargando",
              body: "Descargando… 42%\nPuedes seguir escuchando.", progress: true,
              primary: null, secondary: "Ocultar aviso", secondary_action: UpdateAction.Dismiss },
            { tag: "ready", state: UpdateStage.Ready, title: "Lista para instalar",
              body: "La nueva versión está lista para instalarse.", progress: false,
              primary: "Reiniciar y actualizar", primary_action: UpdateAction.Install, secondary: "Más tarde", secondary_action: UpdateAction.Dismiss },
            { tag: "error", state: UpdateStage.Error, title: "No se pudo descargar",
              body: "Comprueba tu conexión e inténtalo nuevamente.", progress: false,
              primary: "Reintentar", primary_action: UpdateAction.Retry, secondary: "Más tarde", secondary_action: UpdateAction.Dismiss },
            { tag: "verify", state: UpdateStage.Verify, title: "Verificando actualización…", body: "", progress: false,
              primary: null, secondary: null },
            { tag: "check", state: UpdateStage.Check, title: "Buscando actualizaciones…", body: "", progress: false,
              primary: null, secondary: null },
            { tag: "message", state: UpdateStage.Message, title: "Actualizaciones", body: "", progress: false,
              primary: null, secondary: null },
            { tag: "empty", state: UpdateStage.Idle, title: "Actualizaciones", body: "", progress: false,
              primary: null, secondary: null },
        ]
    }

    function test_parts_per_state(data) {
        UpdateState.banner_state = data.state
        UpdateState.progress = 42
        const banner = make()
        compare(part(banner, "banner_title").text, data.title)
        compare(part(banner, "banner_body").text, data.body)
        compare(button(banner, "UpdateBannerProgress") !== null, data.progress)
        verify(part(banner, "UpdateBannerCloseGlyph").visible)

        const primary = button(banner, "UpdateBannerPrimaryButton")
        compare(primary === null, data.primary === null)
        if (primary) {
            compare(primary.label, data.primary)
            compare(primary.Accessible.name, data.primary)
            mouseClick(primary)
            compare(actions.count, 1)
            compare(actions.signalArguments[0][0], data.primary_action)
            actions.clear()
        }
        const secondary = button(banner, "UpdateBannerSecondaryButton")
        compare(secondary === null, data.secondary === null)
        if (secondary) {
            compare(secondary.label, data.secondary)
            mouseClick(secondary)
            compare(actions.count, 1)
            compare(actions.signalArguments[0][0], data.secondary_action)
        }
    }

    function test_message_replaces_the_body_only() {
        UpdateState.banner_state = UpdateStage.Error
        UpdateState.message = "El paquete cambió. <b>Descárgalo</b> de nuevo"
        const banner = make()
        compare(part(banner, "banner_title").text, "No se pudo descargar")
        const body = part(banner, "banner_body")
        compare(body.text, "El paquete cambió. <b>Descárgalo</b> de nuevo")
        compare(body.textFormat, Text.PlainText)
        UpdateState.message = ""
        compare(body.text, "Comprueba tu conexión e inténtalo nuevamente.")
    }

    function test_download_text_follows_progress_unclamped() {
        UpdateState.banner_state = UpdateStage.Download
        const banner = make()
        const body = part(banner, "banner_body")
        compare(body.text, "Descargando… 0%\nPuedes seguir escuchando.")
        UpdateState.progress = 130
        compare(body.text, "Descargando… 130%\nPuedes seguir escuchando.")
    }

    function test_progress_fill_data() {
        return [
            { tag: "below zero", progress: -5, fraction: 0 },
            { tag: "half", progress: 50, fraction: 0.5 },
            { tag: "above hundred", progress: 150, fraction: 1 },
        ]
    }

    function test_progress_fill(data) {
        UpdateState.banner_state = UpdateStage.Download
        UpdateState.progress = data.progress
        const banner = make()
        const track = part(banner, "UpdateBannerProgress")
        const fill = part(banner, "progress_fill")
        fuzzyCompare(track.width, banner.width - 24, 0.01)
        fuzzyCompare(fill.width, track.width * data.fraction, 0.01)
    }

    function test_header_label() {
        UpdateState.banner_state = UpdateStage.Offer
        const banner = make()
        const label = part(banner, "banner_version")
        compare(label.text, "Melvo")
        UpdateState.offered_version = "2.4.1"
        compare(label.text, "Melvo 2.4.1")
        compare(label.textFormat, Text.PlainText)
    }

    function test_close_button_dismisses() {
        UpdateState.banner_state = UpdateStage.Check
        const banner = make()
        const close = part(banner, "banner_close")
        compare(close.Accessible.name, "Cerrar aviso de actualización")
        compare(part(banner, "banner_close_tooltip").text, "Cerrar aviso de actualización")
        mouseClick(close)
        compare(actions.count, 1)
        compare(actions.signalArguments[0][0], UpdateAction.Dismiss)
    }

    function test_secondary_button_survives_offer_to_download() {
        UpdateState.banner_state = UpdateStage.Offer
        const banner = make()
        const secondary = button(banner, "UpdateBannerSecondaryButton")
        UpdateState.banner_state = UpdateStage.Download
        compare(button(banner, "UpdateBannerSecondaryButton"), secondary)
        compare(secondary.label, "Ocultar aviso")
        compare(button(banner, "UpdateBannerPrimaryButton"), null)
        // The action is read at the click, so the changed state counts.
        mouseClick(secondary)
        compare(actions.signalArguments[0][0], UpdateAction.Dismiss)
    }

    function test_sizes_follow_interface_size_data() {
        return [
            { tag: "80", size: 80, primary: 26.4, secondary: 20, bar: 4, width: 156.8 },
            { tag: "below 80", size: 50, primary: 26.4, secondary: 20, bar: 4, width: 156.8 },
            { tag: "100", size: 100, primary: 33, secondary: 25, bar: 5, width: 196 },
            { tag: "150", size: 150, primary: 49.5, secondary: 37.5, bar: 7.5, width: 294 },
        ]
    }

    function test_sizes_follow_interface_size(data) {
        Theme.interface_scale_percent = data.size
        UpdateState.banner_state = UpdateStage.Offer
        const banner = make()
        fuzzyCompare(banner.width, data.width, 0.01)
        fuzzyCompare(button(banner, "UpdateBannerPrimaryButton").height, data.primary, 0.01)
        fuzzyCompare(button(banner, "UpdateBannerSecondaryButton").height, data.secondary, 0.01)
        fuzzyCompare(button(banner, "UpdateBannerPrimaryButton").width, data.width - 24 * Theme.scale, 0.01)
        UpdateState.banner_state = UpdateStage.Download
        fuzzyCompare(part(banner, "UpdateBannerProgress").height, data.bar, 0.01)
        // The parts stay inside the card.
        const secondary = button(banner, "UpdateBannerSecondaryButton")
        const bottom = secondary.mapToItem(banner, 0, secondary.height).y
        verify(bottom <= banner.height - 12 * Theme.scale + 0.5, "bottom " + bottom)
    }

    function test_narrow_banner_gives_buttons_no_width() {
        UpdateState.banner_state = UpdateStage.Ready
        const banner = make()
        banner.width = 20
        compare(button(banner, "UpdateBannerPrimaryButton").width, 0)
        compare(button(banner, "UpdateBannerSecondaryButton").width, 0)
    }

    function test_highlight_colour_data() {
        return [
            { tag: "light", classic: false, dark: false, custom: false, stock: true },
            { tag: "dark", classic: false, dark: true, custom: false, stock: false },
            { tag: "classic", classic: true, dark: false, custom: false, stock: false },
            { tag: "custom palette", classic: false, dark: false, custom: true, stock: false },
        ]
    }

    function test_highlight_colour(data) {
        Theme.classic_look = data.classic
        Theme.dark_mode = data.dark
        Theme.custom_palette = data.custom
        UpdateState.banner_state = UpdateStage.Offer
        const banner = make()
        const primary = button(banner, "UpdateBannerPrimaryButton")
        verify(Qt.colorEqual(primary.color, data.stock ? "#3D80EF" : Theme.accent))
        mouseMove(primary, 5, 5)
        tryVerify(() => Qt.colorEqual(primary.color, Theme.tint_1))
        mouseMove(stage.contentItem, 399, 399)
        tryVerify(() => !Qt.colorEqual(primary.color, Theme.tint_1))
    }

    // The English texts are those of the built-in table.
    function test_texts_in_english() {
        test_language.set_english(true)
        UpdateState.banner_state = UpdateStage.Offer
        const banner = make()
        compare(part(banner, "banner_title").text, "Update available")
        compare(part(banner, "banner_body").text, "A new version of Melvo is available.")
        compare(button(banner, "UpdateBannerPrimaryButton").label, "Update")
        compare(button(banner, "UpdateBannerSecondaryButton").label, "What’s new")
        compare(part(banner, "banner_close").Accessible.name, "Dismiss update notice")
        UpdateState.banner_state = UpdateStage.Download
        UpdateState.progress = 7
        compare(part(banner, "banner_body").text, "Downloading… 7%\nYou can keep listening.")
        compare(button(banner, "UpdateBannerSecondaryButton").label, "Hide notice")
    }
}

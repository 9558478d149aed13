import QtQuick
import Melvo

// The "Avanzado" section: maintenance tools in three groups. Every button only
// sends its action; the settings tools do the work and report it.
Item {
    id: page

    property SettingsHost settings: null

    function send(action: int) {
        if (settings)
            settings.settings_action(action)
    }

    implicitHeight: content.implicitHeight

    component GroupHeading: Text {
        width: parent ? parent.width : 0
        font.pixelSize: Theme.px(15)
        font.weight: Font.Bold
        color: Theme.ink_8
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    component ToolRow: SettingsOptionRow {
        width: parent ? parent.width : 0
        height: Theme.px(63)
        card: true
        active: true
    }

    Column {
        id: content
        width: page.width
        spacing: Theme.px(8)

        Text {
            width: parent.width
            text: qsTr("Avanzado")
            font.pixelSize: Theme.px(23)
            font.weight: Font.Bold
            color: Theme.ink_7
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Text {
            width: parent.width
            text: qsTr("Herramientas de rendimiento, protección de datos y diagnóstico local.")
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.px(14)
            color: Theme.muted_3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.surface_5
        }

        GroupHeading { text: qsTr("Almacenamiento y rendimiento") }

        ToolRow {
            objectName: "cover_cache_row"
            icon: "folders"
            title: qsTr("Caché de carátulas")
            description: qsTr("Limpia las miniaturas temporales de la biblioteca.")
            action_text: qsTr("Limpiar caché")
            onActivated: page.send(SettingsAction.ClearCoverCache)
        }

        ToolRow {
            objectName: "check_library_row"
            icon: "library"
            title: qsTr("Base de datos de Melvo")
            description: qsTr("Verificar la integridad de la biblioteca local.")
            action_text: qsTr("Comprobar")
            onActivated: page.send(SettingsAction.CheckLibrary)
        }

        GroupHeading { text: qsTr("Diagnóstico y soporte") }

        ToolRow {
            objectName: "export_log_row"
            icon: "info"
            title: qsTr("Registros de actividad")
            description: qsTr("Exporta el registro técnico de errores.")
            action_text: qsTr("Exportar")
            onActivated: page.send(SettingsAction.ExportLog)
        }

        ToolRow {
            objectName: "system_info_row"
            icon: "settings"
            title: qsTr("Información del sistema")
            description: qsTr("Versión de Melvo y plataforma.")
            action_text: qsTr("Ver detalles")
            onActivated: page.send(SettingsAction.SystemInfo)
        }

        GroupHeading { text: qsTr("Respaldo y recuperación") }

        ToolRow {
            objectName: "backup_row"
            icon: "files"
            title: qsTr("Respaldo de configuración")
            description: qsTr("Exporta tus preferencias y atajos.")
            action_text: qsTr("Respaldar")
            secondary_action_text: qsTr("Importar")
            onActivated: page.send(SettingsAction.ExportPreferences)
            onSecondary_activated: page.send(SettingsAction.ImportPreferences)
        }

        ToolRow {
            objectName: "reset_row"
            title: qsTr("Restablecer preferencias")
            description: qsTr("Recupera la configuración inicial al volver a abrir Melvo.")
            action_text: qsTr("Restablecer")
            outlined: true
            onActivated: page.send(SettingsAction.ResetPreferences)
        }
    }
}

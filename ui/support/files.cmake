# The support view with its text styles, and the credits dialog with its
# two pages and text styles.
list(APPEND MELVO_QML_FILES
  support/CreditsDialog.qml
  support/CreditsDialogButton.qml
  support/CreditsPage.qml
  support/CreditsSmallText.qml
  support/CreditsTechRow.qml
  support/CreditsTitleText.qml
  support/LicenceRow.qml
  support/LicencesPage.qml
  support/SupportBodyText.qml
  support/SupportDialog.qml
  support/SupportHeadingText.qml
  support/SupportIconRow.qml
  support/SupportNotice.qml)

#include <QDesktopServices>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include "window_fixture.h"

namespace melvo::test {
namespace {

class OpenedAddresses : public QObject {
  Q_OBJECT
 public slots:
  void open(const QUrl& url) { opened.append(url); }

 public:
  QList<QUrl> opened;
};

// The support view as the user reaches it: the address the shell installs
// decides what the donation button opens.
class SupportViewTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    for (const char* scheme : {"https", "http", "file"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
  }
  void TearDown() override {
    for (const char* scheme : {"https", "http", "file"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }

  QQuickItem* open_view() {
    show();
    EXPECT_TRUE(main->set(mw::current_view, catalog::ViewKey::Support));
    return find_item(main->window()->contentItem(), QStringLiteral("donation_button"));
  }

  bool click_and_report_failure(QQuickItem* button) {
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(main->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    QQuickItem* dialog = find_item(main->window()->contentItem(), QStringLiteral("support_dialog"));
    return dialog != nullptr && dialog->property("open_failed").toBool();
  }

  OpenedAddresses catcher;
};

TEST_F(SupportViewTest, OnlyAnHttpsDonationPageIsOpened) {
  for (const char* refused : {"http://pay.example.org/ncp/payment/ABC", "file:///etc/passwd", "javascript:alert(1)"}) {
    main->install_support_page(QString::fromLatin1(refused));
    QQuickItem* button = open_view();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->width() > 0 && button->isVisible(); }));
    EXPECT_TRUE(click_and_report_failure(button)) << refused << ": the refusal shows as a failed opening";
    EXPECT_TRUE(catcher.opened.isEmpty()) << refused;
    EXPECT_TRUE(main->set(mw::current_view, catalog::ViewKey::Home));
  }

  const QString address = QStringLiteral("https://pay.example.org/ncp/payment/ABC");
  main->install_support_page(address);
  QQuickItem* button = open_view();
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return button->width() > 0 && button->isVisible(); }));
  EXPECT_FALSE(click_and_report_failure(button));
  EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(address)});
}

}  // namespace
}  // namespace melvo::test

#include "support_view_test.moc"

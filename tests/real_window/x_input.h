#pragma once

#include <string>

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

namespace melvo::test {

// Real pointer input and screen reads on the current DISPLAY (a private
// Xvfb): xdotool sends the events, xwd reads the screen back.

void pointer_move(QPoint at);
void pointer_click(QPoint at, int button = 1);
// Moves the pointer from `from` to `to` as a hand does: in steps a moment
// apart, so the windows on the way see it cross them.
void pointer_glide(QPoint from, QPoint to);
void pointer_double_click(QPoint at);
// Presses the left button at `from`, moves to `to` in a few steps with the
// button held, and releases it there.
void pointer_drag(QPoint from, QPoint to);
// Types the text into whatever holds the keyboard, key by key.
void keyboard_type(const QString& text);
// Presses one key or chord in xdotool's names ("ctrl+3", "Escape").
void keyboard_key(const QString& chord);

// The states a window carries for the window manager: xprop's
// _NET_WM_STATE line, empty when it could not be read.
std::string x_window_states(const std::string& window_id);

// The whole screen as it is drawn now (null image when xwd failed).
QImage screenshot();

// Reads an X window dump (xwd's ZPixmap output of a TrueColor screen).
QImage parse_xwd(const QByteArray& bytes);

// How many pixels inside `area` differ between two images of it.
int changed_pixels(const QImage& before, const QImage& after, const QRect& area);

}  // namespace melvo::test

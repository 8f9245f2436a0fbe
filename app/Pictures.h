#pragma once
// The program's own pictures, drawn in code: the menu and tool bar pictures
// (16 x 16), the command button pictures (21 x 21) and the application icon.

#include <QIcon>
#include <QPixmap>

namespace tavrin {

// Roles and indexes of the menu's picture list: index 0..5.
enum class Picture { OpenFile = 0, SaveFile, ReadDevice, ProgramDevice, Compare, Defaults };

// A 16 x 16 picture of the menu's list (also the tool bar's mouse-over picture).
QPixmap MenuPicture(Picture picture);

// The tool bar's resting picture: the same drawing in quieter colours.
QPixmap ToolBarPicture(Picture picture);

// A tool bar icon: the resting picture, and the menu picture under the mouse.
QIcon ToolBarIcon(Picture picture);

// The 21 x 21 picture beside a command button's caption.
QPixmap ButtonPicture(Picture picture);

// The application icon at 16 x 16 and 32 x 32.
QIcon ApplicationIcon();

// The application icon's drawing at any size (the installed icons).
QPixmap ApplicationIconPicture(int size);

}  // namespace tavrin

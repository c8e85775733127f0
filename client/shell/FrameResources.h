#pragma once

class CommandActions;
class CToolBarCtrl;
class QMenuBar;
class QWidget;

// The main frame's resources with id 128: the menu, the tool bar and the accelerator table.

void buildMenu128(QMenuBar* menuBar, CommandActions& actions);

// Loads the twelve buttons, their images taken from bitmap 128's 16-pixel columns.
// False when the bitmap cannot be loaded.
bool loadToolBar128(CToolBarCtrl* toolBar, CommandActions& actions);

// The framework's standard keys, each running its command id, on `window`.
void addAccelerators128(QWidget* window, CommandActions& actions);

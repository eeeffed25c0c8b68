// Keeps a window above the others (-1) or lets it go (any other value).
#pragma once

class QWidget;

void SetAlwaysOnTop(QWidget *window, int topmost);

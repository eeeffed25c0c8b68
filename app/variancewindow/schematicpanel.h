// The drawing panel of the ICC and tau-squared schematics and the rules of
// their windows. Coordinates are twips, kept unrounded as the geometry gave
// them; the panel paints only in its paint event and cuts at its edges.
#pragma once

#include "forms/controls.h"

#include <QColor>
#include <QFrame>

#include <array>

struct SchematicLine {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    QColor Colour = Qt::black;
    int WidthPx = 2;
    bool Visible = true;
};

class SchematicPanel : public tw::CaptionPanel {
    Q_OBJECT
public:
    SchematicPanel(QWidget *parent, const QString &name);

    // LineRange(1..4), one per level, and the vertical mean line.
    const SchematicLine &LineRange(int level) const { return m_range.at(static_cast<size_t>(level)); }
    const SchematicLine &LineMean() const { return m_mean; }
    void setLineRange(int level, const SchematicLine &l);
    void setLineMean(const SchematicLine &l);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    std::array<SchematicLine, 5> m_range;
    SchematicLine m_mean;
};

// A horizontal rule from X1 to X2 at Y (twips), 2 pixels wide.
class RuleLine : public QFrame {
    Q_OBJECT
public:
    RuleLine(QWidget *parent, const QString &name, int index, int x1, int x2, int y);
    void setEnds(int x1, int x2, int y);
    void setY(int y) { setEnds(m_x1, m_x2, y); }
    void setX2(int x2) { setEnds(m_x1, x2, m_y); }
    int X1() const { return m_x1; }
    int X2() const { return m_x2; }
    int Y() const { return m_y; }

private:
    int m_x1 = 0, m_x2 = 0, m_y = 0;
};

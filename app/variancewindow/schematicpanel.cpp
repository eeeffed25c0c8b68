/*
 * Stores lines and rules in twips and turns them into pixels late. The panel's setters only store
 * a line and ask for a repaint, and the paint event does the scaling.
 */
#include "schematicpanel.h"

#include "forms/geometry.h"

#include <QPainter>

#include <algorithm>

using namespace tw;

SchematicPanel::SchematicPanel(QWidget *parent, const QString &name) : CaptionPanel(parent, name)
{
    setFlat(true);
    m_mean.WidthPx = 1;
}

void SchematicPanel::setLineRange(int level, const SchematicLine &l)
{
    // at() throws for a level outside 0..4; slot 0 can be stored but is not painted.
    m_range.at(static_cast<size_t>(level)) = l;
    update();
}

void SchematicPanel::setLineMean(const SchematicLine &l)
{
    m_mean = l;
    update();
}

void SchematicPanel::paintEvent(QPaintEvent *e)
{
    CaptionPanel::paintEvent(e);
    QPainter p(this);
    p.setClipRect(rect());
    const double px = screenDpi() / 1440.0;
    auto draw = [&](const SchematicLine &l) {
        if (!l.Visible)
            return;
        QPen pen(l.Colour);
        pen.setWidth(l.WidthPx);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(QPointF(l.X1 * px, l.Y1 * px), QPointF(l.X2 * px, l.Y2 * px));
    };
    for (int k = 1; k <= 4; ++k)
        draw(m_range[static_cast<size_t>(k)]);
    // Drawn last, so the mean line lies over the level lines.
    draw(m_mean);
}

RuleLine::RuleLine(QWidget *parent, const QString &name, int index, int x1, int x2, int y) : QFrame(parent)
{
    setObjectName(name);
    setProperty("Index", index);
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Plain);
    setLineWidth(2);
    setEnds(x1, x2, y);
}

void RuleLine::setEnds(int x1, int x2, int y)
{
    m_x1 = x1;
    m_x2 = x2;
    m_y = y;
    // An end left of the start gives width 0, while X2() still returns the value passed.
    Move(this, x1, y, std::max(x2 - x1, 0), 30);
}

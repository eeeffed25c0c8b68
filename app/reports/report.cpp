// The report driver as the report command calls it. Until the report
// sections are built there is nothing to check or lay out.
#include "mainwindow/design.h"

void Design::ReportMake(bool &cancel, const QString &fileName, int destination, int openFlag, bool validate)
{
    (void)fileName;
    (void)destination;
    (void)openFlag;
    (void)validate;
    cancel = false;
}

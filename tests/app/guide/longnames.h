// Names as users type them, in three scripts, and the way a person enters
// them: the level and group name windows.
#pragma once

#include "mainwindow/designfixture.h"
#include "scenarios/scenarioforms.h"
#include "composition/windows.h"
#include "scenarios/scenarios.h"

#include <QPushButton>
#include <QString>

// Names as users give them: a level name per level and the two group names.
struct Names {
    const char *script;
    const char *levels[4];
    const char *groups[2];
};

inline const Names kNames[] = {
    {"short Latin",
     {"Patients", "General practices", "Municipalities", "Health regions"},
     {"Intervention practices", "Usual care practices"}},
    {"long Latin",
     {"Patients registered with the participating general practices",
      "Primary care practices taking part in the regional trial of 2026",
      "Municipalities of the three counties in the northern health region",
      "Health regions of the national primary care research network"},
     {"Intervention group practices with the structured follow-up visits",
      "Usual care control group practices with the standard follow-up"}},
    {"long accented",
     {"Patients inscrits auprès des cabinets de médecine générale participants",
      "Cabinets de soins primaires participant à l'étude régionale élargie",
      "Communes des trois départements de la région sanitaire du nord-est",
      "Régions sanitaires du réseau national de recherche en soins primaires"},
     {"Groupe d'intervention avec suivi structuré et visites programmées",
      "Groupe témoin recevant les soins habituels avec le suivi standard"}},
    {"long Chinese",
     {"在参与研究的全科诊所登记并同意参加随访的成年患者",
      "参与区域试验的基层医疗卫生服务机构与社区卫生服务中心",
      "北部卫生区域三个县所辖的全部市镇与街道办事处",
      "国家基层医疗研究网络所覆盖的各个卫生区域"},
     {"接受结构化随访和定期家访的干预组基层医疗机构",
      "接受常规护理和标准随访的对照组基层医疗机构"}},
};

// The names typed into the level and group name windows as a person would.
inline void useNames(Design &d, const Names &n)
{
    tw::windows(d).scenarios->EditLevelNames();
    auto *levels = d.FormAs<frmLevelNames>(tw::WindowId::frmLevelNames);
    for (int i = 1; i <= 4; ++i)
        levels->txtLevelNames(i)->setText(QString::fromUtf8(n.levels[i - 1]));
    levels->cmdLevelNames(2)->click();
    d.EditGroupNames();
    auto *groups = d.FormAs<frmGroupNames>(tw::WindowId::frmGroupNames);
    for (int i = 1; i <= 2; ++i)
        groups->txtGroupName(i)->setText(QString::fromUtf8(n.groups[i - 1]));
    groups->cmdGroupNames(2)->click();
    d.DoRefresh(-1);
}

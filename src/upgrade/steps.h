// The upgrade steps, for the rows of the step table (see
// upgrade/step_table.h): the operations of each step that is only
// operations, and the procedure MigrateNToM of each step that needs code;
// and the per-node work of the steps that have some.
#ifndef SCHEMON_UPGRADE_STEPS_H_
#define SCHEMON_UPGRADE_STEPS_H_

#include "upgrade/step_table.h"

// By the file that defines them: the operations of the steps that are only
// operations, and the procedures of the steps that need code.

// upgrade/steps_14_27.cc
extern const StepOperations kStep14To15, kStep15To16, kStep16To17, kStep18To19,
    kStep19To20, kStep21To22, kStep22To23, kStep23To24;
StepProcedure Migrate17To18, Migrate20To21, Migrate24To25, Migrate25To26,
    Migrate26To27;

// upgrade/steps_27_41.cc
extern const StepOperations kStep27To28, kStep28To29, kStep29To30, kStep30To31,
    kStep31To32, kStep32To33, kStep33To34, kStep34To35, kStep35To36,
    kStep36To37, kStep37To38, kStep38To39, kStep39To40;
StepProcedure Migrate40To41;

// upgrade/steps_41_63.cc
extern const StepOperations kStep41To42, kStep42To43, kStep43To44, kStep44To45,
    kStep45To46, kStep46To47, kStep47To48, kStep48To49, kStep49To50,
    kStep50To51, kStep51To52, kStep53To54, kStep54To55, kStep55To56,
    kStep56To57, kStep57To58, kStep58To59, kStep59To60, kStep60To61,
    kStep61To62, kStep62To63;
StepProcedure Migrate52To53;

// upgrade/steps_63_86.cc
extern const StepOperations kStep63To64, kStep65To66, kStep66To67, kStep67To68,
    kStep68To69, kStep70To71, kStep71To72, kStep72To73, kStep73To74,
    kStep74To75, kStep75To76, kStep77To78, kStep79To80, kStep81To82,
    kStep82To83, kStep83To84, kStep84To85, kStep85To86;
StepProcedure Migrate64To65, Migrate69To70, Migrate76To77, Migrate78To79,
    Migrate80To81;

// upgrade/steps_86_98.cc
extern const StepOperations kStep86To87, kStep87To88, kStep88To89, kStep89To90,
    kStep90To91, kStep91To92, kStep92To93, kStep93To94, kStep94To95,
    kStep95To96, kStep96To97, kStep97To98;

// The per-node work of the steps that index every per-node data table
// (see upgrade/node_work.h); defined with their steps.
struct NodeWork;
extern const NodeWork g_nodeWork20To21;
extern const NodeWork g_nodeWork24To25;
extern const NodeWork g_nodeWork52To53;

#endif  // SCHEMON_UPGRADE_STEPS_H_

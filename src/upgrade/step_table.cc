/*
 * Holds the table of upgrade steps and the function that performs one of them. Each row is either
 * a list of operations or a procedure of its own. PerformUpgradeStep runs that work and then
 * writes the next schema version, all inside the caller's transaction.
 */
#include "upgrade/step_table.h"

#include "upgrade/schema_ops.h"
#include "upgrade/steps.h"

// There are 85 entries: 84 steps from 14 to 97, then the {0} terminator. Rows with two
// initializers get a null procedure from the default member initializer. A row with a procedure
// passes a null operations pointer.
const UpgradeStep g_upgradeSteps[UPGRADE_STEP_COUNT + 1] = {
    {14, &kStep14To15},           {15, &kStep15To16},
    {16, &kStep16To17},           {17, nullptr, Migrate17To18},
    {18, &kStep18To19},           {19, &kStep19To20},
    {20, nullptr, Migrate20To21}, {21, &kStep21To22},
    {22, &kStep22To23},           {23, &kStep23To24},
    {24, nullptr, Migrate24To25}, {25, nullptr, Migrate25To26},
    {26, nullptr, Migrate26To27}, {27, &kStep27To28},
    {28, &kStep28To29},           {29, &kStep29To30},
    {30, &kStep30To31},           {31, &kStep31To32},
    {32, &kStep32To33},           {33, &kStep33To34},
    {34, &kStep34To35},           {35, &kStep35To36},
    {36, &kStep36To37},           {37, &kStep37To38},
    {38, &kStep38To39},           {39, &kStep39To40},
    {40, nullptr, Migrate40To41}, {41, &kStep41To42},
    {42, &kStep42To43},           {43, &kStep43To44},
    {44, &kStep44To45},           {45, &kStep45To46},
    {46, &kStep46To47},           {47, &kStep47To48},
    {48, &kStep48To49},           {49, &kStep49To50},
    {50, &kStep50To51},           {51, &kStep51To52},
    {52, nullptr, Migrate52To53}, {53, &kStep53To54},
    {54, &kStep54To55},           {55, &kStep55To56},
    {56, &kStep56To57},           {57, &kStep57To58},
    {58, &kStep58To59},           {59, &kStep59To60},
    {60, &kStep60To61},           {61, &kStep61To62},
    {62, &kStep62To63},           {63, &kStep63To64},
    {64, nullptr, Migrate64To65}, {65, &kStep65To66},
    {66, &kStep66To67},           {67, &kStep67To68},
    {68, &kStep68To69},           {69, nullptr, Migrate69To70},
    {70, &kStep70To71},           {71, &kStep71To72},
    {72, &kStep72To73},           {73, &kStep73To74},
    {74, &kStep74To75},           {75, &kStep75To76},
    {76, nullptr, Migrate76To77}, {77, &kStep77To78},
    {78, nullptr, Migrate78To79}, {79, &kStep79To80},
    {80, nullptr, Migrate80To81}, {81, &kStep81To82},
    {82, &kStep82To83},           {83, &kStep83To84},
    {84, &kStep84To85},           {85, &kStep85To86},
    {86, &kStep86To87},           {87, &kStep87To88},
    {88, &kStep88To89},           {89, &kStep89To90},
    {90, &kStep90To91},           {91, &kStep91To92},
    {92, &kStep92To93},           {93, &kStep93To94},
    {94, &kStep94To95},           {95, &kStep95To96},
    {96, &kStep96To97},           {97, &kStep97To98},
    {0, nullptr, nullptr},
};

int PerformUpgradeStep(const UpgradeStep& step) {
  // When a row has a procedure, its operations are not read. Only rows with a null procedure
  // dereference operations, so the terminator, where both are null, must never be passed here.
  int done = step.procedure != nullptr ? step.procedure()
                                       : RunOperations(*step.operations);
  // A failed step leaves the stored version unchanged, so the same step runs again on the next
  // attempt.
  if (done == 0) return 0;
  // The new version is always fromVersion + 1. For example, row {17, nullptr, Migrate17To18}
  // writes 18, which makes the next row the one that runs.
  CHECK_STEP(SetSchemaVersion(step.fromVersion + 1));
  return 1;
}

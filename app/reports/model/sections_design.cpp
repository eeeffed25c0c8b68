// Sections on the hypothesis, the test, alpha, the design, the sampling
// model, the sample size, the covariates, power, costs and the disclaimer.
#include "sections.h"
#include "textkit.h"

#include <QString>
#include <cmath>

namespace tw::reports {

namespace {

enum class Role { Nested, Randomized, Blocked, Other };

// The caption has to match one of the three constants exactly. Any other text, an empty one
// included, becomes Other, and the builders below then leave out the wording that depends on the
// role. A level outside the array throws through at().
Role RoleOf(const ReportInputs &in, int k)
{
    const std::string &r = in.level.at(k).role;
    if (r == kRoleNested)
        return Role::Nested;
    if (r == kRoleRandomized)
        return Role::Randomized;
    if (r == kRoleBlocked)
        return Role::Blocked;
    return Role::Other;
}

bool AnyBlocked(const ReportInputs &in)
{
    for (int k = 1; k <= in.NumLevels; ++k)
        if (RoleOf(in, k) == Role::Blocked)
            return true;
    return false;
}

const std::string &Treated(const ReportInputs &in) { return in.groups[0]; }
const std::string &Control(const ReportInputs &in) { return in.groups[1]; }

} // namespace

// The result is the number of decimals, not the text: 0.05 gives 2, 0.005 gives 3, and a value in
// neither list, such as 0.025, gives 4. The comparison goes through same() because alpha is a
// double.
int AlphaDecimals(double alpha)
{
    for (double a : {0.01, 0.02, 0.05, 0.1, 0.2})
        if (same(alpha, a))
            return 2;
    for (double a : {0.001, 0.005})
        if (same(alpha, a))
            return 3;
    return 4;
}

void ReportGetNull(const ReportInputs &in, int, std::string &Y, std::string &x)
{
    Y.clear(), x.clear();
    Y = T("null.title");
    const std::string t = lower(Treated(in)), c = lower(Control(in));
    // The code itself completes the text key, so DataType 2 with BinaryType 3 reads
    // "null.binary.3". The conditions admit just the codes handled here; with another code the
    // section keeps its title and an empty text.
    if (in.DataType == 1 && (in.DType == 1 || in.DType == 2))
        x = F("null.means." + std::to_string(in.DType), {t, c});
    else if (in.DataType == 2 && (in.BinaryType == 1 || in.BinaryType == 3))
        x = F("null.binary." + std::to_string(in.BinaryType), {t, c});
}

void ReportGetAnalysis(const ReportInputs &in, int, std::string &Y, std::string &x)
{
    Y.clear(), x.clear();
    Y = T("analysis.title");
    // For means one text serves both values of DType, whereas a binary outcome needs the text of
    // its effect measure. Codes outside these cases leave x empty.
    if (in.DataType == 1)
        x = T("analysis.means");
    else if (in.DataType == 2 && (in.BinaryType == 1 || in.BinaryType == 3))
        x = T("analysis.binary." + std::to_string(in.BinaryType));
}

void ReportGetAlpha(const ReportInputs &in, int form, std::string &Y, std::string &x)
{
    Y.clear(), x.clear();
    Y = T("alpha.title");
    const std::string alpha = fixed(in.alpha, AlphaDecimals(in.alpha));
    // A form other than 1 gets the detailed wording. The tails key is built on the same prefix, so
    // form 2 with one tail reads "alpha.2.tails1".
    const std::string prefix = form == 1 ? "alpha.1" : "alpha.2";
    // Another number of tails puts an empty string into the sentence; the sentence with alpha is
    // still written.
    const std::string tails = (in.tails == 1 || in.tails == 2) ? T(prefix + ".tails" + std::to_string(in.tails)) : "";
    x = F(prefix, {alpha, tails});
}

void ReportGetDesign(const ReportInputs &in, int, std::string &Y, std::string &x)
{
    Y.clear(), x.clear();
    Y = T("design.title");
    const int L = in.NumLevels;
    // The sentences exist per number of levels, 2 to 4, so another number stops here with the
    // title alone, before any level is read.
    if (L < 2 || L > 4)
        return;
    // One blocked level anywhere in the design is enough to drop the word "hierarchical". The
    // placeholder is then filled with an empty string, so the same three sentences serve both
    // cases.
    const std::string word = AnyBlocked(in) ? "" : T("design.hierarchical");
    if (L == 2)
        x = F("design.2", {word, name(in, 1), name(in, 2)});
    else if (L == 3)
        x = F("design.3", {word, name(in, 1), name(in, 2), name(in, 3)});
    else
        x = F("design.4", {word, name(in, 1), name(in, 2), name(in, 3), name(in, 4)});
    // Appends one clause per level from the top down. The top level takes Name instead of name,
    // and level 1 takes the closing text "design.last"; a level with role Other still gets its
    // clause, but with an empty role word.
    for (int k = L; k >= 1; --k) {
        const Role role = RoleOf(in, k);
        std::string roleWord, within;
        if (role == Role::Nested) {
            roleWord = T("design.role.nested");
            // The top level has no level above it to be nested in, so its "within" part stays
            // empty; k + 1 would lie outside the design there.
            if (k < L)
                within = F("design.within", {name(in, k + 1)});
        } else if (role == Role::Randomized) {
            roleWord = T("design.role.randomized");
        } else if (role == Role::Blocked) {
            roleWord = T("design.role.blocked");
        }
        const std::string who = k == L ? Name(in, k) : name(in, k);
        x += F(k == 1 ? "design.last" : "design.level", {who, roleWord, within});
    }
}

void ReportGetModel(const ReportInputs &in, int form, std::string &Y, std::string &x)
{
    Y.clear(), x.clear();
    Y = T("model.title");
    bool anyFixed = false;
    // One fixed level switches the whole section to a line per level; when no level is fixed, a
    // single sentence covers the design and the per-level lines are not written.
    for (int k = 1; k <= in.NumLevels; ++k)
        anyFixed = anyFixed || same(in.level[k].Model, 1);
    if (!anyFixed) {
        x = T(form == 1 ? "model.random.1" : "model.random.2");
        return;
    }
    for (int k = in.NumLevels; k >= 1; --k) {
        const double m = in.level[k].Model;
        // A Model value that is neither 0 nor 1 skips the line break as well, so no empty line
        // appears for that level.
        if (!same(m, 1) && !same(m, 0))
            continue;
        x += F(same(m, 1) ? "model.level.fixed" : "model.level.random", {name(in, k)});
        AddLineBreaks(x, 1);
    }
    // The last level has already ended its line, so one more break makes the blank line before the
    // terms.
    if (form == 2) {
        AddLineBreaks(x, 1);
        x += T("model.terms");
    }
}

void ReportGetSampleSize(const ReportInputs &in, int form, std::string &Y, std::string &x)
{
    Y.clear(), x.clear();
    Y = T("size.title");
    const int L = in.NumLevels;
    if (form == 1) {
        x = T("size.1.intro");
        AddLineBreaks(x, 2);
        for (int k = L; k >= 1; --k) {
            const LevelInputs &lv = in.level[k];
            const Role role = RoleOf(in, k);
            // A blocked level has one count, NB, while nested and randomized levels have a count
            // per group, NT and NC. A level with role Other writes nothing here but still gets its
            // line break below.
            if (role == Role::Blocked)
                x += F("size.1.blocked", {Name(in, k), plain(lv.NB)});
            else if (role != Role::Other)
                x += F("size.1.groups", {Name(in, k), plain(lv.NT), Treated(in), plain(lv.NC), Control(in)});
            if (k > 1)
                AddLineBreaks(x, 1);
        }
        return;
    }
    const std::string t = lower(Treated(in)), c = lower(Control(in));
    // Each level with a known role gets two sentences in a row: first how its units enter the
    // design, then how many there are. Both read the role, so a new role needs a branch in both
    // chains.
    for (int k = L; k >= 1; --k) {
        const LevelInputs &lv = in.level[k];
        const Role role = RoleOf(in, k);
        // Left empty at the top level, where no k + 1 belongs to the design. The nested sentence
        // above uses it without testing k, so a nested top level reads with an empty name there.
        const std::string up = k < L ? name(in, k + 1) : std::string();
        if (role == Role::Randomized)
            x += F("size.2.randomized", {Name(in, k)});
        else if (role == Role::Nested)
            x += F("size.2.nested", {Name(in, k), up});
        else if (role == Role::Blocked)
            x += F("size.2.blocked", {Name(in, k), name(in, k), name(in, 1)});

        if (role == Role::Blocked) {
            x += k == L ? F("size.2.blocked.top", {plain(lv.NB), name(in, k)})
                        : F("size.2.blocked.below", {up, plain(lv.NB), name(in, k)});
        } else if (role != Role::Other) {
            // The test for the top level has to come first, since the next one reads level k + 1.
            // That test uses the check box flag of the level above, not its role caption: if it is
            // set, the counts are given per unit of that level for both groups, otherwise the text
            // puts each group's name ahead of its count.
            if (k == L)
                x += F("size.2.top", {plain(lv.NT), name(in, k), t, plain(lv.NC), c});
            else if (in.level[k + 1].blockedCheck)
                x += F("size.2.below.blocked", {up, plain(lv.NT), name(in, k), t, plain(lv.NC), c});
            else
                x += F("size.2.below", {up, t, plain(lv.NT), name(in, k), c, plain(lv.NC)});
        }
        if (k > 1)
            AddLineBreaks(x, 2);
    }
}

void ReportGetRSq(const ReportInputs &in, int form, std::string &Y, std::string &x)
{
    Y.clear(), x.clear();
    Y = T("rsq.title");
    bool any = false;
    // A single level with covariates is enough for the level-by-level text; the levels without any
    // are then named too, through "rsq.zero".
    for (int k = 1; k <= in.NumLevels; ++k)
        any = any || in.level[k].Q > 0;
    if (!any) {
        x = T("rsq.none");
        return;
    }
    for (int k = in.NumLevels; k >= 1; --k) {
        const LevelInputs &lv = in.level[k];
        const double q = lv.Q;
        // A value that same() accepts as 1 can still be slightly above 1, so "many" excludes it
        // explicitly and a level never gets both wordings. A Q strictly between 0 and 1 is
        // neither, and gets no R-squared sentence.
        const bool one = same(q, 1), many = q > 1 && !one;
        if (same(q, 0))
            x += F("rsq.zero", {name(in, k)});
        else if (one || many)
            x += F(one ? "rsq.one" : "rsq.many", {trimmed(lv.QText), name(in, k), fixed(lv.Rsq, 2)});
        // The detailed report adds what the covariates do at this level. A blocked level has one
        // wording per data type, while the other two roles also distinguish one covariate from
        // several: DataType 1 with three covariates reads "rsq.level.1.many".
        if (form == 2 && q > 0 && !same(q, 0)) {
            const Role role = RoleOf(in, k);
            if (role == Role::Blocked && (in.DataType == 1 || in.DataType == 2))
                x += F("rsq.blocked." + std::to_string(in.DataType), {name(in, k)});
            else if ((role == Role::Randomized || role == Role::Nested) && (one || many) &&
                     (in.DataType == 1 || in.DataType == 2))
                x += F("rsq.level." + std::to_string(in.DataType) + (one ? ".one" : ".many"), {name(in, k)});
        }
        if (k > 1)
            AddLineBreaks(x, form == 1 ? 1 : 2);
    }
}

void ReportGetPower(const ReportInputs &in, int, std::string &Y, std::string &x)
{
    Y.clear(), x.clear();
    Y = T("power.title");
    // The second test keeps a value that same() takes as 0.999 on the percentage side. A power of
    // 0.8 is passed on as 80 with one decimal, while 0.9999, which one decimal could round up to
    // 100.0, gets the "exceeding" wording.
    const bool atMost = in.power <= 0.999 || same(in.power, 0.999);
    x = F("power.text", {atMost ? F("power.percent", {fixed(in.power * 100, 1)}) : T("power.exceeding")});
}

void ReportGetCosts(const ReportInputs &in, int form, std::string &Y, std::string &x)
{
    Y.clear(), x.clear();
    Y = T("costs.title");
    const int L = in.NumLevels;
    const std::string t = lower(Treated(in)), c = lower(Control(in));
    // Formatted before costProblem is looked at, so both forms must test that flag before they use
    // this string.
    const std::string total = money(in, in.cost);
    if (form == 1) {
        x = T("costs.1.intro");
        AddLineBreaks(x, 2);
        for (int k = L; k >= 1; --k) {
            const LevelInputs &lv = in.level[k];
            const Role role = RoleOf(in, k);
            if (role == Role::Blocked)
                x += F("costs.1.blocked", {Name(in, k), money(in, lv.CostB)});
            else if (role != Role::Other)
                x += F("costs.1.groups", {Name(in, k), money(in, lv.CostT), t, money(in, lv.CostC), c});
            // The break is added for a level with role Other too, so the number of lines stays
            // equal to the number of levels. One more break after the loop sets the total apart.
            AddLineBreaks(x, 1);
        }
        AddLineBreaks(x, 1);
        // After an overflow no total exists; a zero would read as free.
        x += in.costProblem ? T("costs.unavailable") : F("costs.1.total", {total});
        return;
    }
    for (int k = L; k >= 1; --k) {
        const LevelInputs &lv = in.level[k];
        const Role role = RoleOf(in, k);
        const std::string who = trimmed(name(in, k));
        // Here the breaks belong to the branches: a blocked level is one line, the other roles
        // give a line per group, and a blank line follows either. A level with role Other adds
        // nothing at all.
        if (role == Role::Blocked) {
            x += F("costs.2.blocked", {who, money(in, lv.CostB)});
            AddLineBreaks(x, 2);
        } else if (role != Role::Other) {
            x += F("costs.2.group", {who, t, money(in, lv.CostT)});
            AddLineBreaks(x, 1);
            x += F("costs.2.group", {who, c, money(in, lv.CostC)});
            AddLineBreaks(x, 2);
        }
    }
    // The costs per level are already in x at this point; only the closing total depends on a text
    // for 2, 3 or 4 levels.
    if (L < 2 || L > 4)
        return;
    if (in.costProblem) {
        x += T("costs.unavailable");
        return;
    }
    // The level names are passed from the top down, ending with level 1 and then the total, so the
    // argument order must follow the placeholders of the text for that number of levels.
    if (L == 2)
        x += F("costs.2.total.2", {name(in, 2), name(in, 1), total});
    else if (L == 3)
        x += F("costs.2.total.3", {name(in, 3), name(in, 2), name(in, 1), total});
    else
        x += F("costs.2.total.4", {name(in, 4), name(in, 3), name(in, 2), name(in, 1), total});
}

void ReportGetDisclaimer(const ReportInputs &in, int, std::string &Y, std::string &x)
{
    Y.clear(), x.clear();
    Y = T("disclaimer.title");
    x = T("disclaimer.text");
    // The breaks are written for both data types, so the text for means ends with them.
    AddLineBreaks(x, 2);
    if (in.DataType == 2)
        x += T("disclaimer.binary");
}

} // namespace tw::reports

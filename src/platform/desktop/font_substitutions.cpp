#include "platform/desktop/font_substitutions.h"

#include <QFont>
#include <QStringList>

namespace desktop {
namespace {

struct Substitution {
    std::initializer_list<const char*> windowsNames;
    std::initializer_list<const char*> installedFaces;  // first installed one wins
};

const Substitution kSubstitutions[] = {
    // Song (Ming) faces: a serif CJK face of the same kind, then the sans face as a last resort.
    {{"宋体", "SimSun", "新宋体", "NSimSun"}, {"Noto Serif CJK SC", "AR PL UMing CN", "Noto Sans CJK SC"}},
    // Kai (brush) faces.
    {{"华文行楷", "STXingkai", "华文楷体", "STKaiti", "楷体", "KaiTi", "楷体_GB2312", "KaiTi_GB2312"},
     {"AR PL UKai CN", "AR PL KaitiM GB", "Noto Serif CJK SC"}},
};

QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* name : list) out << QString::fromUtf8(name);
    return out;
}

}  // namespace

void substituteChineseFaces() {
    for (const Substitution& substitution : kSubstitutions) {
        const QStringList faces = names(substitution.installedFaces);
        for (const QString& name : names(substitution.windowsNames)) QFont::insertSubstitutions(name, faces);
    }
}

}  // namespace desktop

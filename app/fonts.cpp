/*
 * Registers Qt font substitutions: each of five Windows Japanese face names resolves first to an
 * installed IPA or Motoya face, then to a Noto CJK face.
 */
#include "app/fonts.h"

#include <QFont>
#include <QStringList>

void installFontSubstitutions() {
    const QString gothicP = QStringLiteral("IPAPGothic"), gothic = QStringLiteral("IPAGothic");
    const QString minchoP = QStringLiteral("IPAPMincho"), mincho = QStringLiteral("IPAMincho");
    const QString noto = QStringLiteral("Noto Sans CJK JP"), notoSerif = QStringLiteral("Noto Serif CJK JP");
    // Each Ｐ name goes to the P-named IPA face and each plain name to the plain one; gothic names
    // fall back to Noto Sans, mincho names to Noto Serif.
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), QStringList() << gothicP << noto);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), QStringList() << gothic << noto);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"), QStringList() << minchoP << notoSerif);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ 明朝"), QStringList() << mincho << notoSerif);
    // A rounded gothic stands in for the round pop lettering of the panels and balloons.
    QFont::insertSubstitutions(QStringLiteral("ＤＦＰPOP体"), QStringList() << QStringLiteral("MotoyaLMaru") << noto);
}

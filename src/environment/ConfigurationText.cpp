/*
 * Two trims that scan inward from the ends and then copy the rest once.
 */
#include "environment/ConfigurationText.h"

namespace fyear {

QString trimSpaces(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Only the space is skipped, so "  a" followed by a tab and a space keeps its tab.
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

QString withoutTrailingLineEnds(const QString& text)
{
    qsizetype end = text.size();
    // x followed by CR LF CR LF gives x.
    while (end > 0 && (text[end - 1] == u'\r' || text[end - 1] == u'\n'))
        --end;
    return text.left(end);
}

} // namespace fyear

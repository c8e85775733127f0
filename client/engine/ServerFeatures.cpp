#include "engine/ServerFeatures.h"

#include "engine/ReplyReader.h"

#include <QList>

namespace {

constexpr int FeaturesListed = 211;

} // namespace

ServerFeatures ServerFeatures::fromReply(const QByteArray& reply)
{
    ServerFeatures features;
    if (ReplyReader::codeOf(reply) != FeaturesListed)
        return features;
    const QList<QByteArray> lines = reply.split('\n');
    // The first line says that features follow, the closing one that they have ended: the
    // lines between name one each, its name first, in any case.
    for (qsizetype k = 1; k < lines.size(); ++k) {
        const QByteArray line = lines[k].trimmed();
        const qsizetype space = line.indexOf(' ');
        const QByteArray name = (space < 0 ? line : line.left(space)).toUpper();
        if (name == "MLST" || name == "MLSD")
            features.machineListing = true;
        else if (name == "UTF8")
            features.utf8 = true;
        else if (name == "SIZE")
            features.size = true;
        else if (name == "MDTM")
            features.modificationTime = true;
    }
    return features;
}

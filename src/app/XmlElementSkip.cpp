/*
 * Skips an element without recursion, counting open elements from 1 for the start tag the reader
 * is on.
 */
#include "app/XmlElementSkip.h"

#include <QObject>
#include <QXmlStreamReader>

bool SkipXmlElement(QXmlStreamReader& reader)
{
    int depth = 1;
    reader.readNext();
    while (!reader.atEnd()) {
        if (reader.isEndElement()) {
            reader.readNext();
            // For <a><b/></a> the depth goes to 2 at <b>, 1 at </b> and 0 at </a>, leaving the
            // reader just past </a>.
            if (--depth == 0)
                return true;
        } else if (reader.isStartElement()) {
            if (++depth > MaxSkippedXmlDepth) {
                reader.raiseError(QObject::tr("Elements nested too deep"));
                return false;
            }
            reader.readNext();
        } else {
            reader.readNext();
        }
    }
    return !reader.hasError();
}

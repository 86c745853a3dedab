#pragma once
#include <QString>
#include <string>

namespace film_list {

// What a film list cell shows for a text the listing patterns captured: the GBK text with the
// HTML character references the catalogue pages write (&amp;, &quot;, &lt;, &#25105;, &#x6211;
// and the like) replaced by their characters. Only for showing; the captured text itself goes
// on unchanged wherever the program uses it.
QString cellText(const std::string& gbk);

// Replaces every well-formed character reference, once, left to right: "&amp;lt;" becomes
// "&lt;". A named reference this table does not know, or a number that is no character, stays
// as it is.
QString decodeCharacterReferences(const QString& text);

}  // namespace film_list

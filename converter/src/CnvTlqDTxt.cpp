/*
 * Writes the template title to the file as display-code words at construction, at most kMaxWords
 * of them.
 */
#include "CnvTlqDTxt.h"

#include <string>

#include "CnvChar.h"
#include "CnvTlqKeys.h"
#include "Wx3File.h"

CCnvTlqDTxt::CCnvTlqDTxt(CTlqFile& tlq, CWx3File& file)
{
    const std::wstring title = ReadTemplateTitle(tlq);
    int32_t count = 0;
    size_t i = 0;
    while (i < title.size()) {
        uint16_t pair[2] = {};
        const int consumed = CCnvChar::ToDisplayCode(title[i], pair);
        // i advances by at least one, so a character ToDisplayCode can't consume never stalls the
        // loop.
        i += consumed > 0 ? static_cast<size_t>(consumed) : 1;
        if (count == kMaxWords)
            break;
        file.Write16(&pair[0]);
        ++count;
        if (count == kMaxWords)
            break;
        // The second word is written only when it isn't 0x20.
        if (pair[1] != 0x20) {
            file.Write16(&pair[1]);
            ++count;
        }
    }
}

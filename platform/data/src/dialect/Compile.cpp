#include "dialect/Compile.h"

#include "dialect/Parser.h"

namespace nubra::data::dialect {

Translation compile(const QString& sql, const RoutineLookup& routines, const ColumnLookup& columns, Emitter& emitter)
{
    Statement s = parseStatement(sql, [&routines](const QString& dotted) { return routines && !routines(dotted).isEmpty(); });
    rewriteRownum(s);
    const Typing typing = typeStatement(s, columns);
    return emitter.emit(s, typing);
}

} // namespace nubra::data::dialect

#pragma once

#include <string>

class TIBDatabase;
class TIBTransaction;

// Straight through the client library, so these tests need no query component.
namespace rawsql {

void Exec(TIBTransaction& transaction, const std::string& sql);
long long Scalar(TIBTransaction& transaction, const std::string& sql);

} // namespace rawsql

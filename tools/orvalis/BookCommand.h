#pragma once
// orvalis book: the address book OrvalisConfig keeps (protocol/AddressBook.h),
// listed and changed from the command line, and the names it gives boards.

#include <vector>

#include "orvalis/AnswerFormats.h"

namespace orvalis::cli {

struct Context;

// book list|add SPEC...|remove SPEC|MAC...|name MAC [NAME]
int BookCommand(Context& c);

// Gives each answer the name the user's address book has for its board.
void NameFromBook(std::vector<Answer>& answers);

}  // namespace orvalis::cli

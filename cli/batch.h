// --batch: setups as JSON Lines on standard input, one JSON result per line.
#pragma once

#include "request.h"
#include "status.h"

#include <ostream>

namespace veltrane::cli {

// Every line laid over the request's setup file (read first: one that cannot
// be read stops the batch) and under the command line's parts. Returns the
// exit status; the results are written to out, any error of the whole batch
// to err.
int run_batch(const Request &request, Batch_Source &in, std::ostream &out, std::ostream &err);

} // namespace veltrane::cli

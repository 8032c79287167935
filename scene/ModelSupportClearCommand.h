#pragma once

#include "scene/EditCommand.h"
#include "scene/SupportRoots.h"

#include <vector>

namespace graph {

// Removes every column of the selected models, unpicking and unhovering them; undo gives each
// model back its own roots in their old order.
class ModelSupportClearCommand : public EditCommand {
public:
    explicit ModelSupportClearCommand(ModelList selection);

    void redo() override;
    void undo() override;

private:
    std::vector<SupportList> kept_;
};

} // namespace graph

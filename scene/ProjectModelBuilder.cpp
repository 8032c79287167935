/*
 * Makes the models one after another, attaching supports either from a node list with parent links
 * or from a flat list of columns. A failure becomes an exception caught in one place, which
 * empties the result and restores the shared support dimensions. After a success the dimensions
 * last set stay in force.
 */
#include "scene/ProjectModelBuilder.h"

#include "scene/FaceModel.h"
#include "scene/SupportData.h"
#include "scene/SupportNode.h"

#include <stdexcept>

using namespace projectfile;

bool ProjectModelBuilder::build(const ProjectData& data, graph::ProjectModels* models) {
    SupportData* supportData = SupportData::instance();
    // A copy of the whole object, made before initialize() can change it.
    const SupportData saved = *supportData;
    try {
        for (const ModelRecord& record : data.models) {
            QSharedPointer<FaceModel> model(new FaceModel(record.mesh));
            if (!model->setTransform(record.matrix))
                throw std::runtime_error("unusable matrix");
            model->setExtruder(record.leftExtruder ? FaceModel::LeftExtruder
                                                   : FaceModel::RightExtruder);
            // A model without nodes does not set the file's dimensions.
            if (!record.nodes.empty()) {
                const Dimensions& d = data.dimensions;
                if (supportData->initialize(d.pillarRadius, d.tipRadius, d.baseRadius,
                                            static_cast<int>(d.segments)) != 0)
                    throw std::runtime_error("support templates");
                std::vector<QSharedPointer<SupportNode>> nodes(record.nodes.size());
                for (QSharedPointer<SupportNode>& node : nodes) {
                    node = QSharedPointer<SupportNode>(new SupportNode);
                    node->setOwner(model);
                }
                // All nodes exist by now, so links go by index: parents -1, 0, 0, -1 make nodes 0
                // and 3 roots and put 1 and 2 under node 0. The index is not checked here; that is
                // the reader's part.
                for (size_t i = 0; i < nodes.size(); ++i) {
                    const NodeRecord& r = record.nodes[i];
                    nodes[i]->build(r.points, r.topOnModel, r.bottomFlag);
                    if (r.parent < 0) {
                        model->addSupport(nodes[i]);
                    } else {
                        nodes[r.parent]->addChild(nodes[i]);
                        nodes[i]->setParent(nodes[r.parent]);
                    }
                }
            }
            for (size_t i = 0; i < record.columns.size(); ++i) {
                const ColumnRecord3000& c = record.columns[i];
                // The first column's radii, with 16 segments, serve for all columns of the model.
                if (i == 0 && supportData->initialize(c.r0, c.r1, c.r2, 16) != 0)
                    throw std::runtime_error("support templates");
                QSharedPointer<SupportNode> node(new SupportNode);
                node->setOwner(model);
                node->build(c.points, true, true);
                model->addSupport(node);
            }
            model->prepareDrawing();
            models->push_back(model);
        }
        return true;
    } catch (...) {
        models->clear();
        *supportData = saved;
        return false;
    }
}

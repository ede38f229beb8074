#pragma once
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::physics {

// A chain of joints, root to tip, posed by forward and backward reaching (FABRIK).
class Fabrik_Chain {
public:
    int Iterations = 64;
    float Tolerance = 1e-5f;

    // Bone lengths come from these joint positions.
    void Set_Rest(const std::vector<glm::vec3>& joints);
    const std::vector<float>& Lengths() const { return lengths_; }
    float Total_Length() const { return total_; }

    // Poses `joints` (root first; the root stays) so that the tip reaches `target`, or points straight at
    // it when it is out of reach. With a pole, each bend turns towards the pole. A chain whose joint count
    // differs from the rest shape is left as it is.
    void Solve(std::vector<glm::vec3>& joints, const glm::vec3& target, const glm::vec3* pole = nullptr) const;

private:
    std::vector<float> lengths_;
    float total_ = 0.0f;
};

// The shortest rotation that turns direction `from` onto `to`.
glm::quat Rotation_Between(const glm::vec3& from, const glm::vec3& to);

}  // namespace engine::physics

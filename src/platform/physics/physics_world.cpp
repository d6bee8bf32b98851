#include "platform/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/time.hpp"
#include "platform/physics/physics_internal.hpp"

namespace ew {

// --- PhysicsWorld ---

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene), state_(std::make_unique<detail::PhysicsState>(kDefaultGravity)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixed_step() { state_->step(Time::kFixedStep); }

void PhysicsWorld::on_object_removed(SceneObject& obj) { state_->object_removed(obj); }

Vec2 PhysicsWorld::gravity() const { return detail::from_b2(state_->world.GetGravity()); }

void PhysicsWorld::set_gravity(Vec2 g) {
    state_->world.SetGravity(detail::to_b2(g));
    for (b2Body* b = state_->world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

std::size_t PhysicsWorld::body_count() const { return static_cast<std::size_t>(state_->world.GetBodyCount()); }

std::size_t PhysicsWorld::trigger_overlap_count() const { return state_->reported_count(); }

b2World& PhysicsWorld::native() { return state_->world; }

namespace detail {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

Collider* collider_of(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

float wrap180(float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg > 180.0f) deg -= 360.0f;
    if (deg <= -180.0f) deg += 360.0f;
    return deg;
}

bool doomed(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->pending_destroy()) return true;
    return false;
}

// A collider that may still take part in a report being delivered.
bool usable(const Collider* c) { return c && c->active_and_enabled() && !doomed(c->object()); }

// Scales read back from a turning world matrix wobble in the last bits; only a real change
// (a fighter turning round, a part grown or shrunk) is worth rebuilding a shape for.
bool scale_changed(Vec2 now, Vec2 built) {
    auto differs = [](float a, float b) {
        return (a < 0) != (b < 0) || std::fabs(a - b) > 1e-4f * std::max(1.0f, std::fabs(b));
    };
    return differs(now.x, built.x) || differs(now.y, built.y);
}

b2BodyType b2_type(BodyType t) {
    switch (t) {
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

}  // namespace

PhysicsState::PhysicsState(Vec2 gravity) : world(to_b2(gravity)) {
    world.SetContactListener(this);
    world.SetDestructionListener(this);
}

PhysicsState::~PhysicsState() {
    // The scene removes every component before its systems, so nothing should be left here.
    world.SetContactListener(nullptr);
    world.SetDestructionListener(nullptr);
}

// --- shapes ---

void PhysicsState::box_shape(const Collider& c, Vec2 scale, Vec2* centre, Vec2* half) {
    *centre = {c.offset_.x * scale.x, c.offset_.y * scale.y};
    *half = {std::max(std::fabs(scale.x) * c.size_.x, 0.01f) * 0.5f,
             std::max(std::fabs(scale.y) * c.size_.y, 0.01f) * 0.5f};
}

void PhysicsState::circle_shape(const Collider& c, Vec2 scale, Vec2* centre, float* radius) {
    *centre = {c.offset_.x * scale.x, c.offset_.y * scale.y};
    *radius = std::max(c.radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y)), 0.005f);
}

// --- bodies ---

void PhysicsState::body_enabled(PhysicsBody& b, PhysicsWorld& w) {
    b.world_ = &w;
    ++epoch_;
    if (b.body_) {
        b.body_->SetEnabled(true);
        b.body_->SetAwake(true);
        return;
    }
    const Transform& t = b.object().transform;
    const Decomposed d = decompose(t.world_matrix());
    b2BodyDef def;
    def.type = b2_type(b.type_);
    def.position = to_b2(d.position);
    def.angle = deg_to_rad(d.rotation);
    def.linearVelocity = to_b2(b.velocity_);
    def.angularVelocity = deg_to_rad(b.angular_velocity_);
    def.gravityScale = b.gravity_scale_;
    def.fixedRotation = b.fixed_rotation_;
    def.linearDamping = b.linear_damping_;
    def.angularDamping = b.angular_damping_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&b);
    b.body_ = world.CreateBody(&def);
    b.synced_position_ = t.local_position;
    b.synced_rotation_ = t.local_rotation;
    b.synced_parent_ = b.object().parent();
    b.synced_lossy_ = t.lossy_scale();
    b.world_scale_ = d.scale;
    bodies_.push_back(&b);
    // Colliders already on the object move onto the new body now, so its mass is right at once.
    for (Collider* c : colliders_)
        if (&c->object() == &b.object()) resolve(*c);
}

void PhysicsState::body_disabled(PhysicsBody& b) {
    ++epoch_;
    if (!b.body_) return;
    b.body_->SetEnabled(false);
    for (Collider* c : colliders_)
        if (c->attached_ == &b) forget_pairs(*c);
}

void PhysicsState::body_destroyed(PhysicsBody& b) {
    ++epoch_;
    if (!b.body_) return;
    for (Collider* c : colliders_)
        if (c->attached_ == &b) {
            destroy_fixture(*c);
            forget_pairs(*c);
            c->attached_ = nullptr;
            c->epoch_ = 0;
        }
    world.DestroyBody(b.body_);  // hinges on it say goodbye
    b.body_ = nullptr;
    std::erase(bodies_, &b);
}

void PhysicsState::sync_bodies() {
    for (PhysicsBody* b : bodies_) {
        if (!b->body_->IsEnabled()) continue;
        SceneObject& o = b->object();
        const Transform& t = o.transform;
        if (t.local_position != b->synced_position_ || t.local_rotation != b->synced_rotation_ ||
            o.parent() != b->synced_parent_) {
            // Moved by code since the last step: the body follows.
            const Decomposed d = decompose(t.world_matrix());
            b->body_->SetTransform(to_b2(d.position), deg_to_rad(d.rotation));
            b->body_->SetAwake(true);
            b->synced_position_ = t.local_position;
            b->synced_rotation_ = t.local_rotation;
            b->synced_parent_ = o.parent();
            b->synced_lossy_ = t.lossy_scale();
            b->world_scale_ = d.scale;
            continue;
        }
        const Vec2 lossy = t.lossy_scale();
        if (lossy != b->synced_lossy_) {
            b->synced_lossy_ = lossy;
            b->world_scale_ = decompose(t.world_matrix()).scale;
        }
    }
}

void PhysicsState::write_back() {
    scratch_.clear();
    for (PhysicsBody* b : bodies_) {
        const b2Body* bb = b->body_;
        if (!bb->IsEnabled() || !bb->IsAwake() || bb->GetType() == b2_staticBody) continue;
        int depth = 0;
        for (const SceneObject* p = b->object().parent(); p; p = p->parent()) ++depth;
        scratch_.emplace_back(depth, b);
    }
    // Parents first: a child's local values are taken against its parent's new pose.
    std::stable_sort(scratch_.begin(), scratch_.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [depth, b] : scratch_) {
        SceneObject& o = b->object();
        Transform& t = o.transform;
        const Affine pm = o.parent() ? o.parent()->transform.world_matrix() : Affine{};
        const float current = decompose(pm * t.local_matrix()).rotation;
        const float wanted = rad_to_deg(b->body_->GetAngle());
        // Under a mirrored parent a positive local turn shows as a negative world turn.
        const float sign = pm.determinant() < 0 ? -1.0f : 1.0f;
        t.local_position = pm.inverse().apply(from_b2(b->body_->GetPosition()));
        t.local_rotation = wrap180(t.local_rotation + sign * wrap180(wanted - current));
        b->synced_position_ = t.local_position;
        b->synced_rotation_ = t.local_rotation;
        b->synced_parent_ = o.parent();
    }
}

// --- colliders ---

void PhysicsState::collider_enabled(Collider& c, PhysicsWorld& w) {
    c.world_ = &w;
    c.registered_ = true;
    c.serial_ = next_serial_++;
    c.epoch_ = 0;
    colliders_.push_back(&c);
    resolve(c);
}

void PhysicsState::collider_disabled(Collider& c) {
    detach(c);
    forget_pairs(c);
    std::erase(colliders_, &c);
    c.registered_ = false;
}

void PhysicsState::trigger_changed(Collider& c) {
    if (c.fixture_) c.fixture_->SetSensor(c.trigger_);
    c.epoch_ = 0;  // a trigger without a body rides a dynamic body, a solid one a static body
    pairs_dirty_ = true;
}

void PhysicsState::resolve(Collider& c) {
    SceneObject& o = c.object();
    c.epoch_ = epoch_;
    c.parent_seen_ = o.parent();
    PhysicsBody* own = o.try_get<PhysicsBody>();
    if (own && !own->body_) own = nullptr;
    if (!own && c.trigger_) {
        if (c.free_) return;
        detach(c);
        acquire_free(c);
        return;
    }
    bool dynamic = false;
    if (!own)
        for (SceneObject* p = o.parent(); p && !dynamic; p = p->parent())
            if (PhysicsBody* b = p->try_get<PhysicsBody>(); b && b->body_) dynamic = true;
    const bool same = c.fixture_ && (own ? c.attached_ == own : (c.proxy_ && c.proxy_->dynamic == dynamic));
    if (same) return;
    detach(c);
    if (own)
        c.attached_ = own;
    else
        c.proxy_ = &acquire_proxy(o, dynamic);
    build_fixture(c);
}

// --- triggers without a body ---

void PhysicsState::acquire_free(Collider& c) {
    auto f = std::make_unique<FreeTrigger>();
    f->collider = &c;
    f->is_box = c.shape_ == Collider::Shape::box;
    const Affine m = c.object().transform.world_matrix();
    const Decomposed d = decompose(m);
    f->position = d.position;
    f->rotation = d.rotation;
    f->scale = d.scale;
    f->placed = m;
    f->xf.Set(to_b2(d.position), deg_to_rad(d.rotation));
    shape_free(*f);
    c.free_ = f.get();
    free_.push_back(std::move(f));
}

void PhysicsState::release_free(Collider& c) {
    FreeTrigger* f = c.free_;
    if (!f) return;
    // As when a fixture goes: the overlaps it found end here, and begin again if the collider
    // still overlaps in its new place (so a move between kinds alone reports nothing).
    for (auto& [key, p] : pairs_)
        if (p.tested && (p.a == &c || p.b == &c)) {
            p.tested = false;
            --p.touching;
            pairs_dirty_ = true;
        }
    c.free_ = nullptr;
    std::erase_if(free_, [f](const std::unique_ptr<FreeTrigger>& q) { return q.get() == f; });
}

void PhysicsState::shape_free(FreeTrigger& f) {
    // The same shapes build_fixture makes.
    const Collider& c = *f.collider;
    if (f.is_box) {
        Vec2 centre, half;
        box_shape(c, f.scale, &centre, &half);
        f.box.SetAsBox(half.x, half.y, to_b2(centre), 0.0f);
    } else {
        Vec2 centre;
        float radius = 0;
        circle_shape(c, f.scale, &centre, &radius);
        f.circle.m_p = to_b2(centre);
        f.circle.m_radius = radius;
    }
    f.collider->built_scale_ = f.scale;
    f.collider->shape_dirty_ = false;
    f.shape().ComputeAABB(&f.aabb, f.xf, 0);
}

void PhysicsState::place_free() {
    // After place_proxies, in the same pass: world_of reuses its matrices.
    for (auto& fp : free_) {
        FreeTrigger& f = *fp;
        Collider& c = *f.collider;
        const Affine m = world_of(c.object());
        const bool same = m.a == f.placed.a && m.b == f.placed.b && m.c == f.placed.c && m.d == f.placed.d &&
                          m.tx == f.placed.tx && m.ty == f.placed.ty;
        bool moved = false;  // the box must be made again
        if (!same) {
            f.placed = m;
            const Decomposed d = decompose(m);
            if (d.position != f.position || d.rotation != f.rotation) {
                f.xf.Set(to_b2(d.position), deg_to_rad(d.rotation));
                f.position = d.position;
                f.rotation = d.rotation;
                moved = true;
            }
            f.scale = d.scale;
        }
        if (c.shape_dirty_ || scale_changed(f.scale, c.built_scale_))
            shape_free(f);
        else if (moved)
            f.shape().ComputeAABB(&f.aabb, f.xf, 0);
    }
}

namespace {
// Box2D's default contact filter, for a free trigger (a dynamic body's sensor of group `group`,
// default category and mask) against a fixture's filter.
bool filter_passes(int group, const b2Filter& other) {
    if (group == other.groupIndex && group != 0) return group > 0;
    return (other.maskBits & 0x0001) != 0 && (other.categoryBits & 0xFFFF) != 0;
}
// True when a corner of `a` lies inside `b`, or nearer to it than their two skins (polygon
// radii) by a margin: b2TestOverlap counts shapes that close as touching, so it would find the
// same, for a good deal more work (the parts that stand in the ground do so step after step).
bool surely_overlapping(const b2PolygonShape& a, const b2Transform& xa, const b2PolygonShape& b, const b2Transform& xb) {
    const float reach = a.m_radius + b.m_radius - 1e-4f;
    for (int i = 0; i < a.m_count; ++i) {
        const b2Vec2 v = b2MulT(xb, b2Mul(xa, a.m_vertices[i]));
        float outside = -b2_maxFloat;
        for (int j = 0; j < b.m_count; ++j) outside = b2Max(outside, b2Dot(b.m_normals[j], v - b.m_vertices[j]));
        if (outside <= 0) return true;
        if (outside >= reach) continue;
        for (int j = 0; j < b.m_count; ++j) {
            const b2Vec2 p = b.m_vertices[j];
            const b2Vec2 e = b.m_vertices[j + 1 < b.m_count ? j + 1 : 0] - p;
            const float t = b2Clamp(b2Dot(v - p, e) / b2Dot(e, e), 0.0f, 1.0f);
            if ((v - (p + t * e)).LengthSquared() < reach * reach) return true;
        }
    }
    return false;
}
bool aabbs_near(const b2AABB& a, const b2AABB& b) {
    // b2TestOverlap counts shapes closer than 10 epsilon as touching; leave a margin for that.
    constexpr float m = 1e-4f;
    return a.lowerBound.x <= b.upperBound.x + m && b.lowerBound.x <= a.upperBound.x + m &&
           a.lowerBound.y <= b.upperBound.y + m && b.lowerBound.y <= a.upperBound.y + m;
}
}  // namespace

void PhysicsState::touch_tested(Collider* a, Collider* b) {
    if (a->serial_ > b->serial_) std::swap(a, b);
    TouchPair& p = pairs_[(static_cast<std::uint64_t>(a->serial_) << 32) | b->serial_];
    p.a = a;
    p.b = b;
    p.tested_step = step_;
    if (p.tested) return;
    p.tested = true;
    ++p.touching;
    pairs_dirty_ = true;
}

void PhysicsState::test_free() {
    ++step_;
    // Box2D's broad phase is asked once for the fixtures near any free trigger; each trigger then
    // meets those whose fat box overlaps its own, as a query of its own box would report them.
    near_.clear();
    if (!free_.empty()) {
        b2AABB all = free_.front()->aabb;
        for (auto& f : free_) all.Combine(f->aabb);
        struct Gather {
            const b2BroadPhase* broad;
            std::vector<NearFixture>* out;
            bool QueryCallback(int32 proxy_id) {
                const auto* proxy = static_cast<const b2FixtureProxy*>(broad->GetUserData(proxy_id));
                b2Fixture* f = proxy->fixture;
                NearFixture n{f, collider_of(f), broad->GetFatAABB(proxy_id), {}};
                if (n.collider) {
                    f->GetShape()->ComputeAABB(&n.tight, f->GetBody()->GetTransform(), 0);
                    out->push_back(n);
                }
                return true;
            }
        };
        const b2BroadPhase& broad = world.GetContactManager().m_broadPhase;
        Gather gather{&broad, &near_};
        broad.Query(&gather, all);
    }
    for (auto& fp : free_) {
        FreeTrigger& self = *fp;
        Collider& me = *self.collider;
        for (const NearFixture& n : near_) {
            if (!b2TestOverlap(n.fat, self.aabb)) continue;
            if (&n.collider->object() == &me.object() || !filter_passes(me.group_, n.fixture->GetFilterData())) continue;
            if (!aabbs_near(n.tight, self.aabb)) continue;
            const b2Shape* shape = n.fixture->GetShape();
            const b2Transform& xf = n.fixture->GetBody()->GetTransform();
            // A polygon goes first against a circle, as Box2D orders such a contact.
            const bool polygons = self.is_box && shape->GetType() == b2Shape::e_polygon;
            const bool overlap =
                (polygons && surely_overlapping(self.box, self.xf, *static_cast<const b2PolygonShape*>(shape), xf)) ||
                (self.is_box || shape->GetType() != b2Shape::e_polygon ? b2TestOverlap(&self.shape(), 0, shape, 0, self.xf, xf)
                                                                       : b2TestOverlap(shape, 0, &self.shape(), 0, xf, self.xf));
            if (overlap) touch_tested(&me, n.collider);
        }
    }
    // Among themselves: sorted by the left edge (almost sorted already from the last step), each
    // box meets only those that start before it ends.
    sweep_.clear();
    for (auto& f : free_) sweep_.push_back(f.get());
    std::sort(sweep_.begin(), sweep_.end(),
              [](const FreeTrigger* a, const FreeTrigger* b) { return a->aabb.lowerBound.x < b->aabb.lowerBound.x; });
    for (std::size_t i = 0; i < sweep_.size(); ++i)
        for (std::size_t j = i + 1; j < sweep_.size() && sweep_[j]->aabb.lowerBound.x <= sweep_[i]->aabb.upperBound.x + 1e-4f;
             ++j)
            test_free_pair(*sweep_[i], *sweep_[j]);
    // Those not found again this step have stopped overlapping.
    for (auto& [key, p] : pairs_)
        if (p.tested && p.tested_step != step_) {
            p.tested = false;
            --p.touching;
            pairs_dirty_ = true;
        }
}

void PhysicsState::test_free_pair(FreeTrigger& x, FreeTrigger& y) {
    Collider& a = *x.collider;
    Collider& b = *y.collider;
    if (&a.object() == &b.object() || (a.group_ == b.group_ && a.group_ < 0) || !aabbs_near(x.aabb, y.aabb)) return;
    // A polygon first against a circle, as Box2D orders such a contact; else the lower serial.
    const bool x_first = x.is_box != y.is_box ? x.is_box : a.serial_ < b.serial_;
    FreeTrigger& p = x_first ? x : y;
    FreeTrigger& q = x_first ? y : x;
    if (b2TestOverlap(&p.shape(), 0, &q.shape(), 0, p.xf, q.xf)) touch_tested(&a, &b);
}

void PhysicsState::detach(Collider& c) {
    release_free(c);
    destroy_fixture(c);
    if (c.proxy_) release_proxy(c.proxy_);
    c.proxy_ = nullptr;
    c.attached_ = nullptr;
}

void PhysicsState::build_fixture(Collider& c) {
    b2Body* body = c.attached_ ? c.attached_->body_ : c.proxy_->body;
    const Vec2 scale = c.attached_ ? c.attached_->world_scale_ : c.proxy_->scale;
    b2FixtureDef fd;
    fd.density = c.density_;
    fd.friction = c.friction_;
    fd.isSensor = c.trigger_;
    fd.filter.groupIndex = static_cast<int16>(c.group_);
    fd.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    b2PolygonShape box;
    b2CircleShape circle;
    if (c.shape_ == Collider::Shape::box) {
        Vec2 centre, half;
        box_shape(c, scale, &centre, &half);
        box.SetAsBox(half.x, half.y, to_b2(centre), 0.0f);
        fd.shape = &box;
    } else {
        Vec2 centre;
        float radius = 0;
        circle_shape(c, scale, &centre, &radius);
        circle.m_p = to_b2(centre);
        circle.m_radius = radius;
        fd.shape = &circle;
    }
    c.fixture_ = body->CreateFixture(&fd);
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
    c.built_scale_ = scale;
    c.shape_dirty_ = false;
}

void PhysicsState::destroy_fixture(Collider& c) {
    if (!c.fixture_) return;
    // Touching contacts end here (EndContact); the pair's count drops and rises again when the
    // new fixture touches, so a rebuild alone reports nothing.
    c.fixture_->GetBody()->DestroyFixture(c.fixture_);
    c.fixture_ = nullptr;
}

Proxy& PhysicsState::acquire_proxy(SceneObject& o, bool dynamic) {
    for (auto& p : proxies_)
        if (p->object == &o && p->dynamic == dynamic) {
            ++p->users;
            return *p;
        }
    auto p = std::make_unique<Proxy>();
    const Affine m = o.transform.world_matrix();
    const Decomposed d = decompose(m);
    b2BodyDef def;
    def.type = dynamic ? b2_dynamicBody : b2_staticBody;
    def.position = to_b2(d.position);
    def.angle = deg_to_rad(d.rotation);
    def.gravityScale = 0.0f;
    def.fixedRotation = true;
    def.allowSleep = false;  // a sleeping pair of proxies would stop reporting
    p->object = &o;
    p->body = world.CreateBody(&def);
    p->dynamic = dynamic;
    p->users = 1;
    p->position = d.position;
    p->rotation = d.rotation;
    p->scale = d.scale;
    p->placed = m;
    proxies_.push_back(std::move(p));
    return *proxies_.back();
}

void PhysicsState::release_proxy(Proxy* p) {
    if (--p->users > 0) return;
    world.DestroyBody(p->body);
    std::erase_if(proxies_, [p](const std::unique_ptr<Proxy>& q) { return q.get() == p; });
}

void PhysicsState::wake_around(b2Body& body) {
    // Box2D updates no contact between a static body and a sleeping one, so a static collider
    // moved by code would neither reach nor leave a body at rest.
    for (b2ContactEdge* e = body.GetContactList(); e; e = e->next) e->other->SetAwake(true);
    struct Waker : b2QueryCallback {
        bool ReportFixture(b2Fixture* f) override {
            f->GetBody()->SetAwake(true);
            return true;
        }
    } waker;
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, body.GetTransform(), i);
            world.QueryAABB(&waker, box);
        }
}

Affine PhysicsState::world_of(const SceneObject& o) {
    Transform::PassMemo& memo = o.transform.pass_memo;
    if (memo.pass == pass_) return memo.world;
    const SceneObject* parent = o.parent();
    const Affine m = parent ? world_of(*parent) * o.transform.local_matrix() : o.transform.local_matrix();
    memo = {pass_, m};
    return m;
}

void PhysicsState::place_proxies() {
    // Numbered across every world of the process, so no object's memo passes for this pass.
    static std::uint64_t passes = 0;
    pass_ = ++passes;
    for (auto& p : proxies_) {
        const Affine m = world_of(*p->object);
        // Nothing above the part moved: nothing to read again or to place.
        const bool same = m.a == p->placed.a && m.b == p->placed.b && m.c == p->placed.c && m.d == p->placed.d &&
                          m.tx == p->placed.tx && m.ty == p->placed.ty;
        if (!same) {
            p->placed = m;
            const Decomposed d = decompose(m);
            if (d.position != p->position || d.rotation != p->rotation) {
                if (!p->dynamic) wake_around(*p->body);  // those it leaves
                p->body->SetTransform(to_b2(d.position), deg_to_rad(d.rotation));
                p->position = d.position;
                p->rotation = d.rotation;
                if (!p->dynamic) wake_around(*p->body);  // those it reaches
            }
            p->scale = d.scale;
        }
        // A solid proxy may have been pushed in the last step; it goes where the scene says.
        if (p->dynamic && p->body->GetLinearVelocity() != b2Vec2_zero) p->body->SetLinearVelocity(b2Vec2_zero);
    }
}

// --- joints ---

void PhysicsState::joint_enabled(HingeJoint& j, PhysicsWorld& w) {
    j.world_ = &w;
    j.registered_ = true;
    j.pending_ = true;
    joints_.push_back(&j);
}

void PhysicsState::joint_disabled(HingeJoint& j) {
    if (j.joint_) world.DestroyJoint(j.joint_);
    j.joint_ = nullptr;
    j.pending_ = false;
    j.registered_ = false;
    std::erase(joints_, &j);
}

void PhysicsState::joint_changed(HingeJoint& j) {
    if (j.joint_) world.DestroyJoint(j.joint_);
    j.joint_ = nullptr;
    j.pending_ = true;
}

b2Body* PhysicsState::world_anchor() {
    if (!anchor_) {
        b2BodyDef def;  // static, no fixtures: the fixed point a free hinge hangs from
        anchor_ = world.CreateBody(&def);
    }
    return anchor_;
}

void PhysicsState::build_joint(HingeJoint& j) {
    PhysicsBody* own = j.object().try_get<PhysicsBody>();
    if (!own || !own->body_) return;  // waits for its body
    b2Body* other = nullptr;
    if (j.named_) {
        PhysicsBody* cb = j.connected_.get();
        if (!cb) {  // the connected body went before the joint was made
            j.pending_ = false;
            return;
        }
        if (!cb->body_) return;
        other = cb->body_;
    } else {
        other = world_anchor();
    }
    j.pending_ = false;
    if (other == own->body_) return;
    b2RevoluteJointDef def;
    def.Initialize(own->body_, other, to_b2(j.object().transform.transform_point(j.anchor_)));
    def.collideConnected = false;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&j);
    j.joint_ = world.CreateJoint(&def);
}

void PhysicsState::SayGoodbye(b2Joint* joint) {
    if (auto* j = reinterpret_cast<HingeJoint*>(joint->GetUserData().pointer)) {
        j->joint_ = nullptr;
        j->pending_ = false;  // broken for good
    }
}

void PhysicsState::SayGoodbye(b2Fixture* fixture) {
    if (Collider* c = collider_of(fixture)) {
        forget_pairs(*c);
        c->fixture_ = nullptr;
        c->attached_ = nullptr;
        c->epoch_ = 0;
    }
}

// --- contacts ---

void PhysicsState::BeginContact(b2Contact* contact) {
    Collider* a = collider_of(contact->GetFixtureA());
    Collider* b = collider_of(contact->GetFixtureB());
    if (!a || !b || &a->object() == &b->object()) return;
    if (a->serial_ > b->serial_) std::swap(a, b);
    TouchPair& p = pairs_[(static_cast<std::uint64_t>(a->serial_) << 32) | b->serial_];
    p.a = a;
    p.b = b;
    ++p.touching;
    pairs_dirty_ = true;
}

void PhysicsState::EndContact(b2Contact* contact) {
    Collider* a = collider_of(contact->GetFixtureA());
    Collider* b = collider_of(contact->GetFixtureB());
    if (!a || !b) return;
    if (a->serial_ > b->serial_) std::swap(a, b);
    auto it = pairs_.find((static_cast<std::uint64_t>(a->serial_) << 32) | b->serial_);
    if (it == pairs_.end() || it->second.touching == 0) return;
    --it->second.touching;
    pairs_dirty_ = true;
}

void PhysicsState::forget_pairs(const Collider& c) {
    std::erase_if(pairs_, [&c](const auto& kv) { return kv.second.a == &c || kv.second.b == &c; });
}

std::size_t PhysicsState::reported_count() const {
    return static_cast<std::size_t>(std::count_if(pairs_.begin(), pairs_.end(), [](const auto& kv) { return kv.second.reported; }));
}

void PhysicsState::object_removed(SceneObject& o) {
    // The object's components clean up in their own hooks right after this; here only its
    // overlaps are dropped, so nothing about it can be reported again.
    for (auto& c : o.components())
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->registered_) forget_pairs(*col);
}

void PhysicsState::dispatch() {
    if (!pairs_dirty_) return;
    pairs_dirty_ = false;
    // The buffers are kept between steps (no allocation per step) and taken out meanwhile, so
    // a handler that somehow steps the world again cannot pull them from under this loop.
    std::vector<Report> reports;
    std::vector<Ref<Component>> receivers;
    reports.swap(reports_);
    receivers.swap(receivers_);
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        TouchPair& p = it->second;
        const bool overlapping = p.touching > 0 && (p.a->trigger_ || p.b->trigger_);
        if (overlapping != p.reported) {
            reports.push_back({Ref<Collider>(p.a), Ref<Collider>(p.b), overlapping});
            p.reported = overlapping;
        }
        if (p.touching == 0 && !p.reported)
            it = pairs_.erase(it);
        else
            ++it;
    }
    for (const Report& r : reports) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? r.a.get() : r.b.get();
            Collider* other = side == 0 ? r.b.get() : r.a.get();
            if (!usable(self) || !usable(other)) break;
            receivers.clear();
            for (auto& c : self->object().components()) receivers.emplace_back(c.get());
            for (const Ref<Component>& ref : receivers) {
                Component* c = ref.get();
                if (!c || !c->active_and_enabled()) continue;
                if (!usable(self) || !usable(other)) break;
                if (r.enter)
                    c->on_trigger_enter(*other);
                else
                    c->on_trigger_exit(*other);
            }
        }
    }
    reports.clear();
    receivers.clear();
    reports_.swap(reports);
    receivers_.swap(receivers);
}

// --- step ---

void PhysicsState::step(float dt) {
    sync_bodies();
    for (Collider* c : colliders_)
        if ((!c->fixture_ && !c->free_) || c->epoch_ != epoch_ || c->parent_seen_ != c->object().parent()) resolve(*c);
    place_proxies();
    place_free();
    for (Collider* c : colliders_) {
        if (c->free_) continue;  // reshaped by place_free
        const Vec2 scale = c->attached_ ? c->attached_->world_scale_ : c->proxy_->scale;
        if (c->shape_dirty_ || scale_changed(scale, c->built_scale_)) {
            destroy_fixture(*c);
            build_fixture(*c);
        }
    }
    for (std::size_t i = 0; i < joints_.size(); ++i)
        if (joints_[i]->pending_) build_joint(*joints_[i]);
    // Before Box2D's step, on the transforms its own sensor test sees at the start of it.
    test_free();
    world.Step(dt, kVelocityIterations, kPositionIterations);
    write_back();
    dispatch();
}

}  // namespace detail
}  // namespace ew

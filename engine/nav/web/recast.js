// The browser build's navigation calls (engine/nav/web/NavigationWeb.cpp) into the page's Recast
// and Detour module (Module.hrRecast, loaded by page.js): the desktop's bake step for step, its
// queries, and Detour's crowd. Meshes and crowds are kept here by the address of the C++ object
// that owns them; numbers cross as floats in the game's memory.
mergeInto(LibraryManager.library, {
  $HrNav: {
    meshes: {},
    crowds: {},
    failure: 0x80000000,
    failed: function (status) { return ((status >>> 0) & HrNav.failure) !== 0; },
    floats: function (ptr, n) { return HEAPF32.slice(ptr >> 2, (ptr >> 2) + n); },
    ints: function (ptr, n) { return HEAP32.slice(ptr >> 2, (ptr >> 2) + n); },
    put: function (ptr, values) { HEAPF32.set(values, ptr >> 2); },
    // Destroys what was made with new, ignoring what is null.
    drop: function (R, list) { for (const o of list) if (o) R.destroy(o); },
    agentParams: function (R, ptr) {
      // radius, height, maxAcceleration, maxSpeed, collisionQueryRange, pathOptimizationRange,
      // separationWeight, updateFlags, obstacleAvoidanceType
      const v = HrNav.floats(ptr, 9);
      const p = new R.dtCrowdAgentParams();
      p.set_radius(v[0]);
      p.set_height(v[1]);
      p.set_maxAcceleration(v[2]);
      p.set_maxSpeed(v[3]);
      p.set_collisionQueryRange(v[4]);
      p.set_pathOptimizationRange(v[5]);
      p.set_separationWeight(v[6]);
      p.set_updateFlags(v[7] | 0);
      p.set_obstacleAvoidanceType(v[8] | 0);
      p.set_queryFilterType(0);
      return p;
    },
  },

  hr_nav_ready__deps: ['$HrNav'],
  hr_nav_ready: function () { return Module['hrRecast'] ? 1 : 0; },

  // in: cs, ch, bmin xyz, bmax xyz, width, height, walkableHeight, walkableClimb, walkableRadius,
  // maxSlope, partition (0 watershed, 1 layers, 2 monotone), detailSampleDist, detailMaxError,
  // agentHeight, agentRadius, agentMaxClimb, maxEdgeLen. hulls: per cut-out n, hmin, hmax, then
  // n points. out: polygons, bmin xyz, bmax xyz. Returns 0, or the failed step's number.
  hr_nav_bake__deps: ['$HrNav'],
  hr_nav_bake: function (key, inPtr, vertsPtr, nverts, trisPtr, ntris, hullsPtr, nhullFloats, outPtr) {
    const R = Module['hrRecast'];
    if (!R) return 1;
    const s = HrNav.floats(inPtr, 22);
    const cs = s[0], ch = s[1], bmin = [s[2], s[3], s[4]], bmax = [s[5], s[6], s[7]];
    const walkableHeight = s[10] | 0, walkableClimb = s[11] | 0, walkableRadius = s[12] | 0;
    const rc = new R.Recast();
    const ctx = new R.rcContext();
    const made = [rc, ctx];
    let hf = null, chf = null, cset = null, pmesh = null, dmesh = null;
    try {
      hf = rc.allocHeightfield();
      if (!rc.createHeightfield(ctx, hf, s[8] | 0, s[9] | 0, bmin, bmax, cs, ch)) return 2;
      const verts = new R.FloatArray();
      const tris = new R.IntArray();
      const areas = new R.UnsignedCharArray();
      made.push(verts, tris, areas);
      verts.copy(HrNav.floats(vertsPtr, nverts * 3), nverts * 3);
      tris.copy(HrNav.ints(trisPtr, ntris * 3), ntris * 3);
      areas.resize(ntris);
      for (let i = 0; i < ntris; ++i) areas.set(i, 0);
      rc.markWalkableTriangles(ctx, s[13], verts, nverts, tris, ntris, areas);
      if (!rc.rasterizeTriangles(ctx, verts, nverts, tris, areas, ntris, hf, walkableClimb)) return 3;
      rc.filterLowHangingWalkableObstacles(ctx, walkableClimb, hf);
      rc.filterLedgeSpans(ctx, walkableHeight, walkableClimb, hf);
      rc.filterWalkableLowHeightSpans(ctx, walkableHeight, hf);
      chf = rc.allocCompactHeightfield();
      if (!rc.buildCompactHeightfield(ctx, walkableHeight, walkableClimb, hf, chf)) return 4;
      rc.freeHeightfield(hf);
      hf = null;
      const hulls = HrNav.floats(hullsPtr, nhullFloats);
      for (let i = 0; i + 3 <= hulls.length;) {
        const n = hulls[i] | 0;
        const hull = new R.FloatArray();
        made.push(hull);
        hull.copy(hulls.subarray(i + 3, i + 3 + n * 3), n * 3);
        rc.markConvexPolyArea(ctx, hull, n, hulls[i + 1], hulls[i + 2], 0, chf);
        i += 3 + n * 3;
      }
      if (!rc.erodeWalkableArea(ctx, walkableRadius, chf)) return 5;
      const partition = s[14] | 0;
      const regions = partition === 1 ? rc.buildLayerRegions(ctx, chf, 0, 8 * 8)
        : partition === 2 ? rc.buildRegionsMonotone(ctx, chf, 0, 8 * 8, 20 * 20)
        : rc.buildDistanceField(ctx, chf) && rc.buildRegions(ctx, chf, 0, 8 * 8, 20 * 20);
      if (!regions) return 6;
      cset = rc.allocContourSet();
      if (!rc.buildContours(ctx, chf, 1.3, s[21] | 0, cset, R.RC_CONTOUR_TESS_WALL_EDGES)) return 7;
      pmesh = rc.allocPolyMesh();
      if (!rc.buildPolyMesh(ctx, cset, 6, pmesh)) return 8;
      dmesh = rc.allocPolyMeshDetail();
      if (!rc.buildPolyMeshDetail(ctx, pmesh, chf, s[15], s[16], dmesh)) return 9;
      const npolys = pmesh.get_npolys();
      if (npolys === 0) return 10;
      for (let i = 0; i < npolys; ++i) pmesh.set_flags(i, pmesh.get_areas(i) === 63 ? 1 : 0);
      const params = new R.dtNavMeshCreateParams();
      const builder = new R.DetourNavMeshBuilder();
      made.push(params, builder);
      builder.setPolyMeshCreateParams(params, pmesh);
      builder.setPolyMeshDetailCreateParams(params, dmesh);
      params.set_walkableHeight(s[18]);
      params.set_walkableRadius(s[19]);
      params.set_walkableClimb(s[20]);
      for (let i = 0; i < 3; ++i) {
        params.set_bmin(i, pmesh.get_bmin(i));
        params.set_bmax(i, pmesh.get_bmax(i));
      }
      params.set_cs(cs);
      params.set_ch(ch);
      params.set_buildBvTree(true);
      const data = builder.createNavMeshData(params);
      if (!data.get_success()) return 11;
      const navMesh = new R.NavMesh();
      if (!navMesh.initSolo(data.get_navMeshData())) { R.destroy(navMesh); return 12; }
      const query = new R.NavMeshQuery();
      if (HrNav.failed(query.init(navMesh, 4096))) { R.destroy(query); navMesh.destroy(); return 13; }
      const filter = new R.dtQueryFilter();
      HrNav.meshes[key] = {navMesh: navMesh, query: query, filter: filter};
      HrNav.put(outPtr, [npolys, pmesh.get_bmin(0), pmesh.get_bmin(1), pmesh.get_bmin(2),
                         pmesh.get_bmax(0), pmesh.get_bmax(1), pmesh.get_bmax(2)]);
      return 0;
    } finally {
      if (hf) rc.freeHeightfield(hf);
      if (chf) rc.freeCompactHeightfield(chf);
      if (cset) rc.freeContourSet(cset);
      if (pmesh) rc.freePolyMesh(pmesh);
      if (dmesh) rc.freePolyMeshDetail(dmesh);
      HrNav.drop(R, made);
    }
  },

  hr_nav_free_mesh__deps: ['$HrNav'],
  hr_nav_free_mesh: function (key) {
    const m = HrNav.meshes[key];
    if (!m) return;
    delete HrNav.meshes[key];
    const R = Module['hrRecast'];
    R.destroy(m.filter);
    R.destroy(m.query);
    m.navMesh.destroy();
  },

  // The nearest polygon within the half extents around p (0 when none); its point into out.
  hr_nav_nearest_poly__deps: ['$HrNav'],
  hr_nav_nearest_poly: function (key, pPtr, extPtr, outPtr) {
    const m = HrNav.meshes[key];
    if (!m) return 0;
    const R = Module['hrRecast'];
    const ref = new R.UnsignedIntRef(), point = new R.Vec3(), over = new R.BoolRef();
    try {
      const status = m.query.findNearestPoly(HrNav.floats(pPtr, 3), HrNav.floats(extPtr, 3), m.filter, ref, point, over);
      const found = ref.get_value() >>> 0;
      if (HrNav.failed(status) || found === 0) return 0;
      HrNav.put(outPtr, [point.get_x(), point.get_y(), point.get_z()]);
      return found;
    } finally {
      HrNav.drop(R, [ref, point, over]);
    }
  },

  // Corners of the straight path between two points on their polygons; a path that cannot reach
  // the end polygon stops at the reachable point nearest to it. Returns the corner count.
  hr_nav_path__deps: ['$HrNav'],
  hr_nav_path: function (key, startRef, endRef, startPtr, endPtr, outPtr, maxCorners) {
    const m = HrNav.meshes[key];
    if (!m) return 0;
    const R = Module['hrRecast'];
    const kMaxPolys = 4096;
    const polys = new R.UnsignedIntArray(), corners = new R.FloatArray(), flags = new R.UnsignedCharArray();
    const refs = new R.UnsignedIntArray(), count = new R.IntRef(), closest = new R.Vec3(), over = new R.BoolRef();
    try {
      const start = HrNav.floats(startPtr, 3);
      let end = HrNav.floats(endPtr, 3);
      polys.resize(kMaxPolys);
      m.query.findPath(startRef >>> 0, endRef >>> 0, start, end, m.filter, polys, kMaxPolys);
      const n = polys.get_size();
      if (n === 0) return 0;
      const last = polys.get(n - 1) >>> 0;
      if (last !== (endRef >>> 0)) {
        m.query.closestPointOnPoly(last, end, closest, over);
        end = [closest.get_x(), closest.get_y(), closest.get_z()];
      }
      // The binding writes into these as they are: room first.
      corners.resize(maxCorners * 3);
      flags.resize(maxCorners);
      refs.resize(maxCorners);
      m.query.findStraightPath(start, end, polys, corners, flags, refs, count, maxCorners, 0);
      const k = Math.max(0, Math.min(count.get_value(), maxCorners));
      const out = new Float32Array(k * 3);
      for (let i = 0; i < k * 3; ++i) out[i] = corners.get(i);
      HrNav.put(outPtr, out);
      return k;
    } finally {
      HrNav.drop(R, [polys, corners, flags, refs, count, closest, over]);
    }
  },

  // avoidance: velBias, adaptiveDivs, adaptiveRings, adaptiveDepth of set-ups 0 and 1. Returns 1
  // when made.
  hr_nav_crowd_create__deps: ['$HrNav'],
  hr_nav_crowd_create: function (key, meshKey, capacity, maxRadius, avoidancePtr) {
    const m = HrNav.meshes[meshKey];
    const R = Module['hrRecast'];
    if (!m || !R) return 0;
    const detour = new R.Detour();
    const crowd = detour.allocCrowd();
    if (!crowd.init(capacity, maxRadius, m.navMesh.getNavMesh())) {
      detour.freeCrowd(crowd);
      R.destroy(detour);
      return 0;
    }
    const a = HrNav.floats(avoidancePtr, 8);
    for (let i = 0; i < 2; ++i) {
      const p = crowd.getObstacleAvoidanceParams(i);
      p.set_velBias(a[i * 4]);
      p.set_adaptiveDivs(a[i * 4 + 1] | 0);
      p.set_adaptiveRings(a[i * 4 + 2] | 0);
      p.set_adaptiveDepth(a[i * 4 + 3] | 0);
      crowd.setObstacleAvoidanceParams(i, p);
    }
    HrNav.crowds[key] = {crowd: crowd, detour: detour, capacity: capacity};
    return 1;
  },

  hr_nav_crowd_free__deps: ['$HrNav'],
  hr_nav_crowd_free: function (key) {
    const c = HrNav.crowds[key];
    if (!c) return;
    delete HrNav.crowds[key];
    c.detour.freeCrowd(c.crowd);
    Module['hrRecast'].destroy(c.detour);
  },

  hr_nav_crowd_add__deps: ['$HrNav'],
  hr_nav_crowd_add: function (key, posPtr, paramsPtr) {
    const c = HrNav.crowds[key];
    if (!c) return -1;
    const R = Module['hrRecast'];
    const p = HrNav.agentParams(R, paramsPtr);
    try {
      return c.crowd.addAgent(HrNav.floats(posPtr, 3), p);
    } finally {
      R.destroy(p);
    }
  },

  hr_nav_crowd_remove__deps: ['$HrNav'],
  hr_nav_crowd_remove: function (key, idx) {
    const c = HrNav.crowds[key];
    if (c) c.crowd.removeAgent(idx);
  },

  hr_nav_crowd_params__deps: ['$HrNav'],
  hr_nav_crowd_params: function (key, idx, paramsPtr) {
    const c = HrNav.crowds[key];
    if (!c) return;
    const R = Module['hrRecast'];
    const p = HrNav.agentParams(R, paramsPtr);
    c.crowd.updateAgentParameters(idx, p);
    R.destroy(p);
  },

  hr_nav_crowd_target__deps: ['$HrNav'],
  hr_nav_crowd_target: function (key, idx, ref, posPtr) {
    const c = HrNav.crowds[key];
    return c && c.crowd.requestMoveTarget(idx, ref >>> 0, HrNav.floats(posPtr, 3)) ? 1 : 0;
  },

  hr_nav_crowd_velocity__deps: ['$HrNav'],
  hr_nav_crowd_velocity: function (key, idx, velPtr) {
    const c = HrNav.crowds[key];
    if (c) c.crowd.requestMoveVelocity(idx, HrNav.floats(velPtr, 3));
  },

  hr_nav_crowd_reset__deps: ['$HrNav'],
  hr_nav_crowd_reset: function (key, idx) {
    const c = HrNav.crowds[key];
    if (c) c.crowd.resetMoveTarget(idx);
  },

  // An agent the crowd never moves: held (not walking) where hr_nav_crowd_drive puts it, while
  // the walkers' neighbour search, avoidance and collisions see it like any other agent.
  hr_nav_crowd_add_driven__deps: ['$HrNav'],
  hr_nav_crowd_add_driven: function (key, posPtr, radius, height) {
    const c = HrNav.crowds[key];
    if (!c) return -1;
    const R = Module['hrRecast'];
    const p = new R.dtCrowdAgentParams();
    p.set_radius(radius);
    p.set_height(height);
    p.set_maxAcceleration(0);
    p.set_maxSpeed(0);
    p.set_collisionQueryRange(radius * 5);
    p.set_pathOptimizationRange(0);
    p.set_separationWeight(0);
    p.set_updateFlags(0);
    p.set_obstacleAvoidanceType(0);
    p.set_queryFilterType(0);
    try {
      const pos = HrNav.floats(posPtr, 3);
      const idx = c.crowd.addAgent(pos, p);
      if (idx < 0) return -1;
      const ag = c.crowd.getEditableAgent(idx);
      ag.set_state(0);
      for (let i = 0; i < 3; ++i) ag.set_npos(i, pos[i]);
      return idx;
    } finally {
      R.destroy(p);
    }
  },

  hr_nav_crowd_drive__deps: ['$HrNav'],
  hr_nav_crowd_drive: function (key, idx, posPtr, velPtr) {
    const c = HrNav.crowds[key];
    if (!c) return;
    const ag = c.crowd.getEditableAgent(idx);
    const pos = HrNav.floats(posPtr, 3), vel = HrNav.floats(velPtr, 3);
    for (let i = 0; i < 3; ++i) {
      ag.set_npos(i, pos[i]);
      ag.set_vel(i, vel[i]);
      ag.set_dvel(i, vel[i]);
      ag.set_nvel(i, vel[i]);
    }
  },

  // Every velocity of the agent to zero: a hold or an arrival stops it at once.
  hr_nav_crowd_halt__deps: ['$HrNav'],
  hr_nav_crowd_halt: function (key, idx) {
    const c = HrNav.crowds[key];
    if (!c) return;
    const ag = c.crowd.getEditableAgent(idx);
    for (let i = 0; i < 3; ++i) {
      ag.set_vel(i, 0);
      ag.set_nvel(i, 0);
      ag.set_dvel(i, 0);
    }
  },

  // One step, then each slot's state into out, kStride floats a slot: active, walking, target
  // state, corner count, position, velocity, four corners, their four flags.
  hr_nav_crowd_update__deps: ['$HrNav'],
  hr_nav_crowd_update: function (key, dt, outPtr, slots) {
    const c = HrNav.crowds[key];
    if (!c) return;
    c.crowd.update(dt, null);
    const kStride = 26;
    const n = Math.min(slots, c.capacity);
    const out = new Float32Array(n * kStride);
    for (let i = 0; i < n; ++i) {
      const ag = c.crowd.getAgent(i);
      const o = i * kStride;
      if (!ag.get_active()) continue;
      out[o] = 1;
      out[o + 1] = ag.get_state() === 1 ? 1 : 0;
      out[o + 2] = ag.get_targetState();
      const corners = Math.min(4, ag.get_ncorners());
      out[o + 3] = corners;
      for (let k = 0; k < 3; ++k) {
        out[o + 4 + k] = ag.get_npos(k);
        out[o + 7 + k] = ag.get_vel(k);
      }
      for (let k = 0; k < corners * 3; ++k) out[o + 10 + k] = ag.get_cornerVerts(k);
      for (let k = 0; k < corners; ++k) out[o + 22 + k] = ag.get_cornerFlags(k);
    }
    HrNav.put(outPtr, out);
  },
});

/*
 * Makes a link that is destroyed withdraw from the data manager.
 */
#include "document/dal_link.h"

#include "document/dal_data_mgr.h"

CDalLink::~CDalLink() { CDalDataMgr::LinkGone(this); }
